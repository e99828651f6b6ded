/*
 * Turns the game world into a window picture, taking sprites from an asset lookup and the window
 * size from the render context. A room is built as seven RenderM parts (room image, walls, door
 * and switch, traps, ghosts, thief, HUD). Each part yields a scene keyed by RuinsLayer, and
 * ruinsScene combines them with the scene monoid before renderRuins flattens the result into one
 * picture. The title and end screens are single full-window sprites. Grid cells become window
 * pixels at 32 pixels per tile, and walking actors slide between cells by their step clock.
 * renderRuins_OLD draws the room as coloured shapes instead, folding plain pictures through the
 * Flat monoid rather than layered scenes.
 */
#include "WorldRender.hpp"

#include "Vorn.hpp"

#include <utility>
#include <variant>
#include <vector>

namespace vorn {

namespace {

using L = RuinsLayer;
using SceneM = Monoid<RuinsRender>;

// Where the cell (x, y) of a room's grid has its top-left corner, in window pixels.
RuinsRender atCell(L layer, V2 cell, gfx::Picture p) {
    // The arithmetic is integer, so cell (3, 2) lands at pixel (96, 64).
    return sceneAt(layer, tileSize * cell.x, tileSize * cell.y, std::move(p));
}

// A full-window sprite with its top-left corner on the window's.
RenderM<gfx::Picture> screen(gfx::Picture p) {
    // The lambda takes ownership of the picture. The move is computed on each run from the
    // context's current size, so a 640x480 window gives a translation of (-320, 240).
    return {[p = std::move(p)](const Context& c) {
        auto w = static_cast<float>(c.width);
        auto h = static_cast<float>(c.height);
        return gfx::translate((-w) / 2, h / 2, p);
    }};
}

// Gives the one-letter direction ending of actor sprite names, such as the N in ThiefStepN. The
// final return gives "S" for a value outside the four enumerators.
const char* directionLetter(Direction d) {
    switch (d) {
    case Direction::UP:
        return "N";
    case Direction::DOWN:
        return "S";
    case Direction::LEFT:
        return "W";
    case Direction::RIGHT:
        return "E";
    }
    return "S";
}

// The actor's top-left corner in window pixels, slid along a free step by its step clock.
std::pair<float, float> actorPosition(Coord x, Coord y, const ActionState& s,
                                      std::int64_t stepClock) {
    // The start is the cell's corner in pixels, before any sliding.
    float px = static_cast<float>(x) * tileSizeF;
    float py = static_cast<float>(y) * tileSizeF;
    // Only a walk that is not blocked slides the actor. Pushing, waiting and dead actors stay
    // drawn on their cell.
    if (const auto* w = std::get_if<Walking>(&s); w && !w->blocked) {
        // t is the part of a step already taken, and stepSpeedF is 7, so a clock of 3 gives t =
        // 3/7 and d ≈ 13.7 pixels. Nothing clamps t, so a clock past 7 carries the actor beyond
        // the next cell.
        float t = static_cast<float>(stepClock) / stepSpeedF;
        float d = t * tileSizeF;
        switch (w->dir) {
        case Direction::RIGHT:
            px += d;
            break;
        case Direction::LEFT:
            px -= d;
            break;
        // Rows grow downwards in window pixels here, so DOWN adds to py and UP subtracts.
        case Direction::DOWN:
            py += d;
            break;
        case Direction::UP:
            py -= d;
            break;
        }
    }
    return {px, py};
}

// 0 to 14 for any n, negative included.
std::int64_t arrowPhase(std::int64_t n) {
    // % truncates towards zero, so -16 % 15 is -1, and adding 15 brings it to 14. For 31 the
    // result is simply 1.
    std::int64_t r = n % 15;
    return r < 0 ? r + 15 : r;
}

} // namespace

// ---------------------------------------------------------------- screens and assembly

RenderM<gfx::Picture> renderWorld(const AssetLookup& lookup, const World& w) {
    // A ruins world gets the full layered room. The title menu gets its sprite, and every other
    // world state gets the end sprite.
    if (const auto* r = std::get_if<WRuins>(&w)) return renderRuins(lookup, r->ruins);
    if (std::holds_alternative<WTitleMenu>(w)) return screen(lookup("TitleScreen"));
    return screen(lookup("TheEnd"));
}

// The list order sets the draw order within a layer. For example, ghosts come before the thief, so
// the thief covers a ghost on the same layer.
RuinsRender ruinsScene(const AssetLookup& lookup, const Ruins& r) {
    // Under an equal key the earlier scene of this list lies underneath.
    std::vector<RuinsRender> parts{
        renderRoomImage(lookup), renderWalls(lookup, r),  renderDoorAndSwitch(lookup, r),
        renderTraps(lookup, r),  renderGhosts(lookup, r), renderThief(lookup, r),
        renderHUD(lookup, r),
    };
    // parts is moved into the lambda. Each run evaluates every part against the same context, in
    // list order.
    return {[parts = std::move(parts)](const Context& c) {
        std::vector<RuinsScene> scenes;
        scenes.reserve(parts.size());
        for (const auto& part : parts)
            scenes.push_back(part(c));
        // mconcat folds the scenes left to right with the scene monoid, which keeps the list's
        // order for equal keys.
        return mconcat(scenes);
    }};
}

RenderM<gfx::Picture> renderRuins(const AssetLookup& lookup, const Ruins& r) {
    // mapRender runs the combined scene's RenderM, then renderScene flattens the layers into one
    // picture.
    return mapRender([](const RuinsScene& s) { return renderScene(s); }, ruinsScene(lookup, r));
}

gfx::Picture tileOffset(float x, float y, gfx::Picture p) {
    // Whole tiles become pixels, so (1, -2) moves by (32, -64).
    return gfx::translate(x * tileSizeF, y * tileSizeF, std::move(p));
}

// ---------------------------------------------------------------- room, walls, door, switch

RuinsRender renderRoomImage(const AssetLookup& lookup) {
    // The room image sits at the window origin on the bottom layer, beneath everything else.
    return sceneAt(L::LBase, Coord{0}, Coord{0}, lookup("Room"));
}

RuinsRender renderWalls(const AssetLookup& lookup, const Ruins& r) {
    // Only the floor area: the outer band is part of the room image.
    auto area = gridCrop(V2{2, 2}, V2{17, 11}, r.room.terrain);
    // A single wall sprite is shared by every wall cell.
    gfx::Picture wall = lookup("Wall");
    // ifoldMapGrid passes positions relative to the crop, whose corner is room cell (2, 2). Adding
    // 64 (two tiles) restores window pixels, so crop cell (0, 0) draws at (64, 64).
    return ifoldMapGrid<RuinsRender>(
        [&wall](V2 p, Terrain t) {
            // Floor contributes the monoid's empty scene. Every other terrain value gets a wall
            // sprite on the upright layer.
            if (t == Terrain::Floor) return SceneM::empty();
            return sceneAt(L::LUpright, tileSize * p.x + 64, tileSize * p.y + 64, wall);
        },
        area);
}

RuinsRender renderDoor(const AssetLookup& lookup, const Ruins& r) {
    const Door& d = r.room.door;
    // Only the open flag picks the door sprite. The door stands on the upright layer at its cell.
    return atCell(L::LUpright, d.location, lookup(d.open ? "DoorOpen" : "DoorClosed"));
}

// The switch shows the door's state, not whether its own cell is held.
RuinsRender renderSwitch(const AssetLookup& lookup, const Ruins& r) {
    const Door& d = r.room.door;
    return atCell(L::LUpright, d.switch_, lookup(d.open ? "ButtonActivated" : "ButtonDeactivated"));
}

RuinsRender renderDoorAndSwitch(const AssetLookup& lookup, const Ruins& r) {
    // Combining with empty changes nothing under the monoid laws. The door comes first, so the
    // switch lies over it on the shared upright layer.
    return SceneM::combine(renderDoor(lookup, r),
                           SceneM::combine(renderSwitch(lookup, r), SceneM::empty()));
}

// ---------------------------------------------------------------- HUD

std::string deviceSpriteName(std::int64_t secondsLeft) {
    // Only 1 to 20 inclusive name a numbered sprite, so 7 gives "Device7". Zero, negative values
    // and 21 or more give "DeviceNone".
    if (secondsLeft >= 1 && secondsLeft <= 20) return "Device" + std::to_string(secondsLeft);
    return "DeviceNone";
}

RuinsRender renderHUD(const AssetLookup& lookup, const Ruins& r) {
    // Pictures later in the list are drawn over earlier ones, so the border frame covers the rest.
    // The dialogue starts at x 128, just past the 128-wide portrait. The device sits at 544, the
    // band's 640 width less its own 96.
    gfx::Picture band = gfx::pictures({
        lookup("HUD"),
        lookup(portraitName(r.room.portrait)),
        gfx::translate(128, 0, lookup("Dialogue" + showPuzzleKey(r.puzzleKey))),
        gfx::translate(544, 0, lookup(deviceSpriteName(secondsLeft(r)))),
        lookup("HUDBorder"),
    });
    // The band starts at y 384, directly below the 384-high room image, on the topmost layer.
    return sceneAt(L::LHUD, Coord{0}, Coord{384}, std::move(band));
}

// ---------------------------------------------------------------- traps

RuinsRender renderTraps(const AssetLookup& lookup, const Ruins& r) {
    // These seven sprites are looked up once per call and passed to every renderTrap. Tripwire and
    // arrow sprites depend on the trap's state and are looked up inside renderTrap.
    const TrapSprites sprites{
        lookup("SpikesDown"),        lookup("SpikesUp"), lookup("PressurePlateUp"),
        lookup("PressurePlateDown"), lookup("Block"),    lookup("WeakFloor"),
        lookup("WeakFloorBroken"),
    };
    // Each trap's scene is combined in the order of room.traps.
    return foldFor(r.room.traps, [&](const Trap& t) { return renderTrap(lookup, sprites, t); });
}

RuinsRender renderTrap(const AssetLookup& lookup, const TrapSprites& sprites, const Trap& t) {
    if (const auto* ts = std::get_if<TSpikes>(&t)) {
        const Spikes& s = ts->spikes;
        // Raised spikes stand on the upright layer among actors and walls. Lowered ones lie flat
        // on the prone layer.
        bool raised = s.currentState == SpikeState::ON;
        L spikeLayer = raised ? L::LUpright : L::LProne;
        const gfx::Picture& spike = raised ? sprites.spikesUp : sprites.spikesDown;
        // Every plate of a trap shows the trap's state, pressed or not.
        const gfx::Picture& plate =
            s.currentState == s.defaultState ? sprites.plateUp : sprites.plateDown;
        // Every spike cell of the trap uses the same sprite and layer.
        auto spikesScene =
            foldFor(s.spikeLocs, [&](V2 cell) { return atCell(spikeLayer, cell, spike); });
        auto platesScene =
            foldFor(s.switchLocs, [&](V2 cell) { return atCell(L::LProne, cell, plate); });
        return SceneM::combine(std::move(spikesScene), std::move(platesScene));
    }
    if (const auto* ta = std::get_if<TArrows>(&t)) {
        const Arrows& a = ta->arrows;
        // tripped is non-null only while arrowState holds Tripped. It picks the wire sprite and
        // decides whether any arrows are drawn.
        const auto* tripped = std::get_if<Tripped>(&a.arrowState);
        gfx::Picture wire = lookup(tripped ? "TripwireTripped" : "TripwireActive");
        // Each wire covers the cells v2xs gives for its start and len, each with the same wire
        // sprite.
        auto wiresScene = foldFor(a.tripWires, [&](const TripWire& w) {
            return foldFor(v2xs(w.start, w.len),
                           [&](V2 cell) { return atCell(L::LProne, cell, wire); });
        });
        // An armed trap shows only its wires.
        if (!tripped) return wiresScene;
        // The arrows fly in two frames: 7 ticks of the first, 8 of the second.
        gfx::Picture arrow =
            lookup(arrowPhase(tripped->counter) < 7 ? "ArrowsShort1" : "ArrowsShort2");
        // The arrows fly on the air layer, above actors. A counter of 20 has phase 5 and uses the
        // first frame. A counter of 22 has phase 7 and uses the second.
        auto arrowsScene =
            foldFor(tripped->cells, [&](V2 cell) { return atCell(L::LAir, cell, arrow); });
        return SceneM::combine(std::move(wiresScene), std::move(arrowsScene));
    }
    if (const auto* tb = std::get_if<TBlock>(&t)) {
        const Block& b = tb->block;
        // A falling block keeps its key but draws nothing.
        return atCell(L::LUpright, b.location,
                      isBlockFall(b.blockState) ? gfx::blank() : sprites.block);
    }
    // Any trap that is not spikes, arrows or a block is read as a hole. std::get throws
    // std::bad_variant_access if it is not one.
    const Hole& h = std::get<THole>(t).hole;
    // A hole shows broken only while holeState holds Broken.
    bool broken = std::holds_alternative<Broken>(h.holeState);
    return atCell(L::LProne, h.location, broken ? sprites.weakFloorBroken : sprites.weakFloor);
}

// ---------------------------------------------------------------- actors

std::string actorSpriteName(const std::string& prefix, const Player& p) {
    // The prefix chooses the actor, and the action state chooses the ending.
    const ActionState& s = p.actionSeq.actionState;
    // A waiting actor faces the player, whatever way it last walked.
    if (std::holds_alternative<Waiting>(s)) return prefix + "StandS";
    // A walk gives Push or Step plus a direction letter, so a blocked thief walking LEFT gets
    // "ThiefPushW".
    if (const auto* w = std::get_if<Walking>(&s))
        return prefix + (w->blocked ? "Push" : "Step") + directionLetter(w->dir);
    // Any state that is neither Waiting nor Walking is read as Dead, and the death cause picks the
    // ending.
    switch (std::get<Dead>(s).cause) {
    case HitType::SPIKE:
        return prefix + "DeadSpikes";
    case HitType::ARROW:
        return prefix + "Corpse";
    case HitType::HOLE:
        return prefix + "Fall";
    }
    // A cause outside the three enumerators falls back to the corpse sprite.
    return prefix + "Corpse";
}

RuinsRender renderActor(gfx::Picture pic, Coord x, Coord y, const ActionState& s,
                        std::int64_t stepClock) {
    // Every actor, thief or ghost, shares the upright layer with walls and raised spikes.
    auto [px, py] = actorPosition(x, y, s, stepClock);
    return sceneAt(L::LUpright, px, py, std::move(pic));
}

namespace {
RuinsRender renderPlayer(const AssetLookup& lookup, const std::string& prefix, const Player& p) {
    // The actor's own action clock frame drives the slide between cells.
    return renderActor(lookup(actorSpriteName(prefix, p)), p.location.x, p.location.y,
                       p.actionSeq.actionState, p.actionSeq.clock.unFrame);
}
} // namespace

RuinsRender renderThief(const AssetLookup& lookup, const Ruins& r) {
    // The thief uses the "Thief" sprite prefix.
    return renderPlayer(lookup, "Thief", r.player);
}

// Newest ghost first, so on an equal key an older ghost lies over a newer one.
RuinsRender renderGhosts(const AssetLookup& lookup, const Ruins& r) {
    // Ghosts are combined in the order of r.ghosts. Each ghost uses the "Ghost" sprite prefix.
    return foldFor(r.ghosts,
                   [&](const Ghost& g) { return renderPlayer(lookup, "Ghost", g.player); });
}

// ---------------------------------------------------------------- shapes only

namespace {

// Pictures folded into two-element groups, the right one drawn over the left.
struct Flat {
    // A Flat holds a plain picture with no layer key.
    gfx::Picture picture;
};

} // namespace

// combine never flattens, so folding n pictures builds a tree of nested group2 pairs. empty adds a
// blank picture to the tree rather than vanishing.
template <> struct Monoid<Flat> {
    static Flat empty() { return {gfx::blank()}; }
    static Flat combine(const Flat& a, const Flat& b) {
        return {gfx::group2(a.picture, b.picture)};
    }
};

namespace {

// Both colours have alpha 0.5, so shapes under them show through.
constexpr gfx::Color orangeHalf{1.0f, 0.5f, 0.0f, 0.5f};
constexpr gfx::Color aquamarineHalf{0.0f, 1.0f, 0.5f, 0.5f};

// OldShapes holds one context so that each helper runs renderAt at once and returns a plain
// picture rather than a RenderM.
struct OldShapes {
    Context c;

    // A picture whose top-left corner is its origin, put at window pixel (px, py).
    gfx::Picture at(float px, float py, gfx::Picture p) const {
        // renderAt's RenderM is run against the stored context.
        return runRenderM(c, renderAt(px, py, std::move(p)));
    }
    gfx::Picture atCell(V2 cell, gfx::Picture p) const {
        return at(static_cast<float>(cell.x) * tileSizeF, static_cast<float>(cell.y) * tileSizeF,
                  std::move(p));
    }
    gfx::Picture disk(V2 cell, gfx::Color col) const {
        return atCell(cell, gfx::color(col, circleSolid(16)));
    }
    gfx::Picture ring(V2 cell, gfx::Color col) const {
        return atCell(cell, gfx::color(col, thickCircle(5, 16)));
    }

    // Every cell of the whole terrain grid is drawn. Walls are solid green squares, and all other
    // terrain is a white outline square.
    gfx::Picture terrain(const Grid<Terrain>& g) const {
        return ifoldMapGrid<Flat>(
                   [&](V2 cell, Terrain t) {
                       return Flat{t == Terrain::Wall
                                       ? atCell(cell, gfx::color(gfx::green, squareSolid(32)))
                                       : atCell(cell, gfx::color(gfx::white, squareWire(32)))};
                   },
                   g)
            .picture;
    }

    // The door ring is rose when open and white when closed. The switch disk is red in both
    // states.
    gfx::Picture doorAndSwitch(const Door& d) const {
        return gfx::group2(ring(d.location, d.open ? gfx::rose : gfx::white),
                           disk(d.switch_, gfx::red));
    }

    // Only spike traps are drawn, and every other trap kind folds to the empty Flat. Raised spikes
    // are full orange and lowered ones half-transparent orange. Plates are yellow in either state.
    gfx::Picture spikeTraps(const std::vector<Trap>& traps) const {
        return foldFor(traps,
                       [&](const Trap& t) {
                           const auto* ts = std::get_if<TSpikes>(&t);
                           if (!ts) return Monoid<Flat>::empty();
                           const Spikes& s = ts->spikes;
                           gfx::Color spikeColor =
                               s.currentState == SpikeState::ON ? gfx::orange : orangeHalf;
                           auto spikes = foldFor(
                               s.spikeLocs, [&](V2 cell) { return Flat{disk(cell, spikeColor)}; });
                           auto plates = foldFor(s.switchLocs, [&](V2 cell) {
                               return Flat{disk(cell, gfx::yellow)};
                           });
                           return Monoid<Flat>::combine(spikes, plates);
                       })
            .picture;
    }

    gfx::Picture actor(const Player& p, gfx::Color col) const {
        const ActionState& s = p.actionSeq.actionState;
        // The square slides exactly as the sprite renderer's actors do.
        auto [px, py] = actorPosition(p.location.x, p.location.y, s, p.actionSeq.clock.unFrame);
        gfx::Picture square = at(px, py, gfx::color(col, squareSolid(32)));
        // A dead actor gets a red ring drawn over its square.
        if (!isDead(s)) return square;
        return gfx::group2(square, at(px, py, gfx::color(gfx::red, thickCircle(5, 16))));
    }

    gfx::Picture hud(const Ruins& r) const {
        // The display shows frames rather than seconds, so a time limit of 600 at a clock of 150
        // shows "450".
        std::int64_t ticksLeft = (r.room.timeLimit - r.clock).unFrame;
        // The band sits at y 384, below the room. The tick count is white, and the ghost limit is
        // grey at x 480.
        return at(
            0, 384,
            gfx::color(brown,
                       gfx::pictures({
                           rectangleSolid(640, 96),
                           gfx::color(gfx::white, gfx::text(std::to_string(ticksLeft))),
                           gfx::color(gfx::greyN(0.5f),
                                      gfx::translate(480, 0,
                                                     gfx::text(std::to_string(r.room.ghostLimit)))),
                       })));
    }
};

} // namespace

RenderM<gfx::Picture> renderRuins_OLD(const Ruins& r) {
    // [r] copies the Ruins into the lambda, so the render does not depend on the caller's object
    // living on.
    return {[r](const Context& c) {
        OldShapes s{c};
        auto ghosts = foldFor(r.ghosts, [&](const Ghost& g) {
                          return Flat{s.actor(g.player, aquamarineHalf)};
                      }).picture;
        std::vector<gfx::Picture> parts{
            s.terrain(r.room.terrain),    s.doorAndSwitch(r.room.door),
            s.spikeTraps(r.room.traps),   ghosts,
            s.actor(r.player, gfx::cyan), s.hud(r),
        };
        // [terrain, [door, [traps, [ghosts, [thief, [HUD, empty]]]]]]
        gfx::Picture acc = gfx::blank();
        // The loop walks i from 5 down to 0, wrapping each part round the accumulator. Terrain
        // ends up outermost on the left, and the blank picture is innermost.
        for (auto i = parts.size(); i-- > 0;)
            acc = gfx::group2(parts[i], acc);
        return acc;
    }};
}

} // namespace vorn
