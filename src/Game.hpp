#pragma once

#include "Engine.hpp"
#include "Model.hpp"

#include <optional>
#include <utility>

namespace vorn {

inline constexpr std::int64_t stepSpeed = 7;
inline constexpr std::int64_t pushSpeed = 30;

// ---------------------------------------------------------------- world state machine

// Escape, pressed or released, ends the program; nothing else happens on an event.
EngineM<World, Unit> handleWorld(const gfx::Event& e);
EngineM<World, Unit> tickWorld(float elapsed, const InputState& input);
// The pure form of one tick of the world.
World stepWorld(const InputState& input, World w);

World ruinsFor(PuzzleKey k);
EngineM<World, std::optional<World>> tickTitleMenu(const InputState& input);
EngineM<World, std::optional<Action>> getNextAction(const InputState& input);

// ---------------------------------------------------------------- one room tick

EngineM<Ruins, std::optional<World>> tickRuins(const InputState& input);
// The pure form: the room's next state and, when the thief has left, the next world.
std::pair<std::optional<World>, Ruins> stepRuins(const InputState& input, Ruins r);

// ---------------------------------------------------------------- movement

std::optional<Action> inputToAction(const InputState& input);
EngineM<Player, std::optional<Action>> tickPlayer(const Grid<Terrain>& terrain, std::optional<Action> request);
// The pure form: the action to record and the actor's next state.
std::pair<std::optional<Action>, Player> stepPlayer(const Grid<Terrain>& terrain,
                                                    const std::optional<Action>& request, Player p);

// ---------------------------------------------------------------- traps, door, deaths

CellSet occupiedCells(const Ruins& r);
Trap updateSpikes(const CellSet& occupied, Trap t);
Trap updateArrows(const CellSet& occupied, Frame clock, Trap t);
CellSet tripWireCells(const std::vector<TripWire>& wires);
std::vector<V2> arrowPaths(const CellSet& occupied, const std::vector<Arrow>& arrows);
Trap updateWeakFloor(const CellSet& occupied, Trap t);
Set<Hitbox> getTrapHitboxes(const Trap& t);
Set<Hitbox> roomHitboxes(const std::vector<Trap>& traps);
Player killIfHit(const Set<Hitbox>& hitboxes, Player p);
Trap resetTrap(Trap t);

// ---------------------------------------------------------------- terrain and blocks

Grid<Terrain> getNextTerrain(const Ruins& r);
Trap startPush(const std::vector<Player>& actors, Trap t);
Trap moveBlock(const std::vector<V2>& actorCells, const Set<Hitbox>& hitboxes,
               const Grid<Terrain>& terrain, Trap t);

// ---------------------------------------------------------------- entry

// Loads the sprites, then hands the game to the engine. Never returns normally.
int gameMain(int argc, char** argv);

} // namespace vorn
