// Reading the keyboard map from the X display, as the window does when it opens and after each
// mapping change.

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

} // namespace
