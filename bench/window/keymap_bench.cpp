// Reading the keyboard map from the X display, as the window does when it opens and after each
// mapping change, and the keys down, as it does to reconcile the keys held.

#include "GlWindow.hpp"
#include "XKeyboard.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadKeyMapFromX(benchmark::State& state) {
    if (!benchRenderer()) {
        state.SkipWithError("no DISPLAY: the keyboard map needs a window");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::readKeyMap());
}
BENCHMARK(BM_ReadKeyMapFromX)->Unit(benchmark::kMicrosecond);

// A round trip to the server (XQueryKeymap) and a look through the events queued.
void BM_KeysDownFromX(benchmark::State& state) {
    if (!benchRenderer()) {
        state.SkipWithError("no DISPLAY: the keys down need a window");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::keysDown());
}
BENCHMARK(BM_KeysDownFromX)->Unit(benchmark::kMicrosecond);

} // namespace
