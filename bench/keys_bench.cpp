// What the window's input costs on our side of the display: a key event through the queue (the
// display's lookup is in window/keymap_bench.cpp), a step with keys held, and reconciling the
// keys held with the keys down, as when the focus comes back.

#include "Keys.hpp"

#include <benchmark/benchmark.h>

#include <bitset>
#include <cstddef>
#include <optional>

namespace {

// A display that answers at once: keycode k gives the character 'a' + k % 26.
gfx::InputSource instantDisplay(std::bitset<256> down = {}) {
    gfx::InputSource s;
    s.lookup = [](const gfx::RawKey& k) -> std::optional<gfx::Key> {
        return gfx::CharKey{static_cast<char>('a' + k.keycode % 26)};
    };
    s.keysDown = [down] { return std::optional<std::bitset<256>>(down); };
    s.readSent = [] {};
    return s;
}

// n keys held (keycodes 8 on), in a queue that has handed them on.
gfx::InputQueue holding(int n, const gfx::InputSource& display, std::bitset<256>& down) {
    gfx::InputQueue q(640, 480);
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<unsigned>(8 + i);
        q.push(gfx::RawKey{true, k, 0, 0, 0, 0});
        down.set(k);
    }
    q.drain(display, [](const gfx::Event&) {});
    return q;
}

// A press and a release of one more key, queued and handed on, with n keys held.
void BM_KeyPressAndRelease(benchmark::State& state) {
    auto display = instantDisplay();
    std::bitset<256> down;
    auto q = holding(static_cast<int>(state.range(0)), display, down);
    std::size_t sent = 0;
    auto send = [&sent](const gfx::Event&) { ++sent; };
    for (auto _ : state) {
        q.push(gfx::RawKey{true, 255, 0, 0, 0, 0});
        q.push(gfx::RawKey{false, 255, 0, 1, 0, 0});
        q.drain(display, send);
    }
    benchmark::DoNotOptimize(sent);
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeyPressAndRelease)->Arg(1)->Arg(10)->Arg(247);

// What a step costs the input with n keys held and the focus here: an empty queue handed on.
void BM_StepWithKeysHeld(benchmark::State& state) {
    auto display = instantDisplay();
    std::bitset<256> down;
    auto q = holding(static_cast<int>(state.range(0)), display, down);
    for (auto _ : state) {
        q.drain(display, [](const gfx::Event&) {});
        benchmark::DoNotOptimize(q.away());
    }
}
BENCHMARK(BM_StepWithKeysHeld)->Arg(1)->Arg(10)->Arg(247);

// The focus comes back with n keys held and every one still down: the answer goes unused.
void BM_ReconcileStillDown(benchmark::State& state) {
    std::bitset<256> down;
    auto q = holding(static_cast<int>(state.range(0)), instantDisplay(), down);
    auto display = instantDisplay(down);
    for (auto _ : state) {
        q.push(gfx::RawFocus{false});
        q.push(gfx::RawFocus{true});
        q.drain(display, [](const gfx::Event&) {});
    }
    if (q.held().count() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("a key still down was let go");
}
BENCHMARK(BM_ReconcileStillDown)->Arg(1)->Arg(10)->Arg(247);

// n presses, then the focus comes back to find all of them let go; the presses are counted in.
void BM_PressAndReconcileLetGo(benchmark::State& state) {
    auto display = instantDisplay();
    gfx::InputQueue q(640, 480);
    const int n = static_cast<int>(state.range(0));
    std::size_t sent = 0;
    auto send = [&sent](const gfx::Event&) { ++sent; };
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            q.push(gfx::RawKey{true, static_cast<unsigned>(8 + i), 0, 0, 0, 0});
        q.push(gfx::RawFocus{false});
        q.push(gfx::RawFocus{true});
        q.drain(display, send);
    }
    if (sent != 2 * static_cast<std::size_t>(n) * state.iterations())
        state.SkipWithError("not every key was let go once");
}
BENCHMARK(BM_PressAndReconcileLetGo)->Arg(1)->Arg(10)->Arg(247);

} // namespace
