// Computes the frames the game should show from its real sprites and compares them with a
// screenshot of the window (a PNG of at least 640x480, the window at its top-left corner).
//
//   game_frames <assets dir> title <shot.png>  exit 0 when the shot is the title screen exactly
//   game_frames <assets dir> room1 <shot.png>  exit 0 when the shot is room 1 as entered, the
//                                              thief waiting at its start, at some clock value
//   game_frames <assets dir> thief <shot.png>  prints "thief x0 y0 x1 y1": where the picture
//                                              differs from room 1 without its thief (the HUD
//                                              band left out)

#include "Assets.hpp"
#include "Game.hpp"
#include "Png.hpp"
#include "WorldRender.hpp"
#include "compose.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

using namespace vorn;

namespace {

const Context ctx{640, 480};

AssetLookup spritesFrom(const std::string& dir) {
    std::vector<std::pair<Asset, gfx::Picture>> loaded;
    for (const Asset& a : spriteNames())
        loaded.emplace_back(a, loadPng(dir + "/" + a.name + ".png"));
    return makeAssetLookup(loaded);
}

compose::Frame screenshot(const std::string& path) {
    auto decoded = gfx::decodePngFile(path);
    const auto* b = std::get_if<gfx::Bitmap>(&decoded);
    if (!b || b->width < 640 || b->height < 480) {
        std::fprintf(stderr, "game_frames: cannot read a 640x480 screenshot from %s\n",
                     path.c_str());
        std::exit(2);
    }
    compose::Frame f{640, 480, std::vector<std::uint8_t>(640 * 480 * 3)};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c)
                f.rgb[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3 +
                      static_cast<std::size_t>(c)] =
                    b->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(b->width) +
                             static_cast<std::size_t>(x)) *
                                4 +
                            static_cast<std::size_t>(c)];
    return f;
}

Ruins room1() {
    return std::get<WRuins>(ruinsFor(PuzzleKey{1})).ruins;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: game_frames <assets dir> title|room1|thief <shot.png>\n");
        return 2;
    }
    const AssetLookup sprites = spritesFrom(argv[1]);
    const std::string mode = argv[2];
    compose::Frame shot = screenshot(argv[3]);

    if (mode == "title") {
        auto want = compose::composeFrame(runRenderM(ctx, renderWorld(sprites, WTitleMenu{})));
        int d = compose::maxChannelDifference(want, shot);
        std::printf("title difference %d\n", d);
        return d == 0 ? 0 : 1;
    }
    if (mode == "room1") {
        // Nothing moves while the thief waits; only the clock on the HUD goes on.
        int best = 256;
        for (std::int64_t clock = 0; clock <= 600; clock += 60) {
            Ruins r = room1();
            r.clock = Frame{clock};
            auto want = compose::composeFrame(runRenderM(ctx, renderWorld(sprites, WRuins{r})));
            int d = compose::maxChannelDifference(want, shot);
            if (d <= 1) {
                std::printf("room1 at clock %lld, difference %d\n", static_cast<long long>(clock),
                            d);
                return 0;
            }
            best = std::min(best, d);
        }
        std::printf("room1 not matched, smallest difference %d\n", best);
        return 1;
    }
    if (mode == "thief") {
        Ruins r = room1();
        auto scenes = mconcat(std::vector<RuinsScene>{
            runRenderM(ctx, renderRoomImage(sprites)), runRenderM(ctx, renderWalls(sprites, r)),
            runRenderM(ctx, renderDoorAndSwitch(sprites, r)),
            runRenderM(ctx, renderTraps(sprites, r)), runRenderM(ctx, renderGhosts(sprites, r)),
            runRenderM(ctx, renderHUD(sprites, r))});
        auto empty = compose::composeFrame(renderScene(scenes));
        // The HUD counts down; only the room above it is compared.
        empty.height = 384;
        shot.height = 384;
        auto box = compose::differenceBox(empty, shot);
        std::printf("thief %d %d %d %d\n", box.x0, box.y0, box.x1, box.y1);
        return box.empty() ? 1 : 0;
    }
    std::fprintf(stderr, "game_frames: unknown mode %s\n", mode.c_str());
    return 2;
}
