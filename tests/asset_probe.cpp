// Loads every sprite the way the game does at start-up, then says how many it holds. The asset
// tests run copies of this program from folders they lay out themselves.

#include "Assets.hpp"

#include <cstdio>

int main() {
    const vorn::AssetLookup lookup = vorn::loadAssets();
    std::size_t n = 0;
    for (const auto& a : vorn::spriteNames()) {
        (void)lookup(a.name);
        ++n;
    }
    std::printf("loaded %zu\n", n);
    return 0;
}
