#pragma once

#include "Assets.hpp"
#include "Model.hpp"
#include "Render.hpp"

#include <cstdint>
#include <string>

// Drawing the world: the title and end screens, and a room as one layered scene.
namespace vorn {

// Layers of a room, bottom to top.
enum class RuinsLayer { LBase, LProne, LUpright, LAir, LHUD };

using RuinsScene = Scene<RuinsLayer>;
using RuinsRender = RenderM<RuinsScene>;

inline constexpr std::int64_t tileSize = 32;
inline constexpr float tileSizeF = 32.0f;
inline constexpr float stepSpeedF = 7.0f;

// The HUD band of the shape-only renderer.
inline constexpr gfx::Color brown{160.0f / 255.0f, 82.0f / 255.0f, 45.0f / 255.0f, 1.0f};

// ---------------------------------------------------------------- screens and assembly

RenderM<gfx::Picture> renderWorld(const AssetLookup& lookup, const World& w);
RenderM<gfx::Picture> renderRuins(const AssetLookup& lookup, const Ruins& r);
// The room's seven scenes combined, before renderRuins flattens them.
RuinsRender ruinsScene(const AssetLookup& lookup, const Ruins& r);
// The picture moved by whole tiles in facility coordinates (y up). Nothing calls it.
gfx::Picture tileOffset(float x, float y, gfx::Picture p);

// ---------------------------------------------------------------- room, walls, door, switch

RuinsRender renderRoomImage(const AssetLookup& lookup);
RuinsRender renderWalls(const AssetLookup& lookup, const Ruins& r);
RuinsRender renderDoor(const AssetLookup& lookup, const Ruins& r);
RuinsRender renderSwitch(const AssetLookup& lookup, const Ruins& r);
RuinsRender renderDoorAndSwitch(const AssetLookup& lookup, const Ruins& r);

// ---------------------------------------------------------------- HUD

RuinsRender renderHUD(const AssetLookup& lookup, const Ruins& r);
// "Device1".."Device20" for that many seconds left, "DeviceNone" otherwise.
std::string deviceSpriteName(std::int64_t secondsLeft);

// ---------------------------------------------------------------- traps

// The sprites every trap may need, looked up once per drawing and shared by all traps.
struct TrapSprites {
    gfx::Picture spikesDown;
    gfx::Picture spikesUp;
    gfx::Picture plateUp;
    gfx::Picture plateDown;
    gfx::Picture block;
    gfx::Picture weakFloor;
    gfx::Picture weakFloorBroken;
};

RuinsRender renderTraps(const AssetLookup& lookup, const Ruins& r);
RuinsRender renderTrap(const AssetLookup& lookup, const TrapSprites& sprites, const Trap& t);

// ---------------------------------------------------------------- actors

// The prefix ("Thief" or "Ghost") followed by the ending for the actor's state.
std::string actorSpriteName(const std::string& prefix, const Player& p);
RuinsRender renderActor(gfx::Picture pic, Coord x, Coord y, const ActionState& s,
                        std::int64_t stepClock);
RuinsRender renderThief(const AssetLookup& lookup, const Ruins& r);
RuinsRender renderGhosts(const AssetLookup& lookup, const Ruins& r);

// ---------------------------------------------------------------- shapes only

// The room in plain coloured shapes, without sprites. Nothing calls it.
RenderM<gfx::Picture> renderRuins_OLD(const Ruins& r);

} // namespace vorn
