#include "Assets.hpp"
#include "Engine.hpp"
#include "Game.hpp"
#include "Window.hpp"
#include "WorldRender.hpp"

namespace vorn {

int gameMain(int argc, char** argv) {
    gfx::initArgs(argc, argv);
    // Every sprite is read before the window opens: a missing one stops us with no window.
    const AssetLookup lookup = loadAssets();
    engine<World>(
        "Untitled Vorn (Gravenmoor)", {640, 480}, {0, 0}, gfx::black, 60, World{WTitleMenu{}},
        [lookup](const World& w) { return renderWorld(lookup, w); }, handleWorld, tickWorld);
}

} // namespace vorn
