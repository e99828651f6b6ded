// What the display's side of a key costs: the lookup of each key event (XLookupString, or its
// keysym's special key), and the keys down, read when the focus comes back and, while it is
// away with keys held, every third step.

#include "GlWindow.hpp"
#include "XKeyboard.hpp"

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

namespace {

// A w and a Shift+w as the server sends them: keycode 25 on Xvfb's us layout.
void BM_LookupKeyFromX(benchmark::State& state) {
    if (!benchRenderer()) {
        state.SkipWithError("no DISPLAY: the lookup needs a window");
        return;
    }
    auto display = gfx::displayInput();
    gfx::RawKey w{true, 25, 0, 0, 10, 10}, shifted{false, 25, 0, ShiftMask, 10, 10};
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.lookup(w));
        benchmark::DoNotOptimize(display.lookup(shifted));
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_LookupKeyFromX);

// A round trip to the server (XQueryKeymap).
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
