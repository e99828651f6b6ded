#include "Game.hpp"

#include <cstdio>

namespace vorn {

int gameMain(int, char**) {
    std::puts("Untitled Vorn (Gravenmoor): the window is not built yet.");
    return 0;
}

} // namespace vorn
