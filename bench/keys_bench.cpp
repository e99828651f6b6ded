// What pairing key releases costs: building the keyboard map (at start-up and after each
// mapping change), a release that must search the held keys, and reconciling the held keys
// with the keys down. Reading the map and the keys down from the X display is in
// window/keymap_bench.cpp.

#include "Keys.hpp"

#include <benchmark/benchmark.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A full-sized mapping like a US keyboard's: 248 keycodes of 7 keysyms, letters and digits and
// punctuation on two levels, the rest function keys.
std::vector<std::uint32_t> fullMapping() {
    std::vector<std::uint32_t> syms(248 * 7, 0);
    const char* lower = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";
    const char* upper = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>?";
    for (int k = 0; lower[k]; ++k) {
        std::uint32_t* key = &syms[static_cast<std::size_t>(k + 2) * 7];
        key[0] = key[2] = static_cast<unsigned char>(lower[k]);
        key[1] = key[3] = static_cast<unsigned char>(upper[k]);
    }
    for (std::size_t k = 60; k < 248; ++k)
        syms[k * 7] = static_cast<std::uint32_t>(0xffbe + k % 40); // F keys: no characters
    return syms;
}

void BM_KeyMapFromKeysyms(benchmark::State& state) {
    auto syms = fullMapping();
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::KeyMap::fromKeysyms(8, 7, syms));
}
BENCHMARK(BM_KeyMapFromKeysyms)->Unit(benchmark::kMicrosecond);

// Ten keys held, and a release under another modifier that pairs with the last of them.
void BM_ReleaseUnderShift(benchmark::State& state) {
    gfx::KeyPairing pairing(gfx::KeyMap::fromKeysyms(8, 7, fullMapping()));
    for (auto _ : state) {
        for (unsigned char c : {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', '1'})
            pairing.press(c);
        benchmark::DoNotOptimize(pairing.release('!'));
        for (unsigned char c : {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o'})
            pairing.release(c);
    }
}
BENCHMARK(BM_ReleaseUnderShift);

// n presses held, on the keys of the main rows in turn; up to 256, the most kept.
gfx::KeyPairing holding(int n, std::bitset<256>& down) {
    const char* chars = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";
    const int count = 47;
    gfx::KeyPairing pairing(gfx::KeyMap::fromKeysyms(8, 7, fullMapping()));
    for (int i = 0; i < n; ++i) {
        pairing.press(static_cast<unsigned char>(chars[i % count]));
        down.set(static_cast<std::size_t>(10 + i % count)); // its keycode in fullMapping
    }
    return pairing;
}

// What the window does every third step while keys are held: every one is still down.
void BM_ReconcileStillDown(benchmark::State& state) {
    std::bitset<256> down;
    auto pairing = holding(static_cast<int>(state.range(0)), down);
    for (auto _ : state)
        benchmark::DoNotOptimize(pairing.reconcile(down));
    if (pairing.held() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("a key still down was let go");
}
BENCHMARK(BM_ReconcileStillDown)->Arg(1)->Arg(10)->Arg(256);

// n presses, then a reconciliation that finds all of them let go; the presses are counted in.
void BM_PressAndReconcileLetGo(benchmark::State& state) {
    std::bitset<256> down;
    auto pairing = holding(0, down);
    const int n = static_cast<int>(state.range(0));
    std::bitset<256> none;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            pairing.press(static_cast<unsigned char>('a' + i % 26));
        benchmark::DoNotOptimize(pairing.reconcile(none));
    }
}
BENCHMARK(BM_PressAndReconcileLetGo)->Arg(1)->Arg(10)->Arg(256);

} // namespace
