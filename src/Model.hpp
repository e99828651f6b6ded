/*
 * Declares the game's value types. A World is the title menu, the end screen, or Ruins; Ruins
 * holds the live player, the recorded ghosts, this attempt's action requests, the clock, the
 * room's catalogue key and a working copy of its Room. A Room combines terrain, a start cell, a
 * door and a list of traps. Each trap kind and each actor keeps its changing state as a
 * std::variant of small structs. Each struct has defaulted comparison, so whole states compare by
 * value, field by field, and the functions declared below test and read these variants.
 */
#pragma once

#include "Frame.hpp"
#include "Grid.hpp"
#include "Set.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vorn {

// ---------------------------------------------------------------- enumerations

enum class Terrain { Floor, Wall };
enum class Portrait { PortraitGrin, PortraitNormal, PortraitMad, PortraitShock };
enum class SpikeState { ON, OFF };
enum class Direction { UP, DOWN, LEFT, RIGHT };
enum class HitType { SPIKE, ARROW, HOLE }; // declared order is the kill precedence
enum class Orientation { HORIZONTAL, VERTICAL };

std::string portraitName(Portrait p);

// The index of a room in the catalogue.
struct PuzzleKey {
    // Rooms sit at indices 0 to 5 of the catalogue, and puzzleFor yields nothing for any value
    // outside that range, negatives included.
    std::int64_t value = 0;

    friend constexpr auto operator<=>(PuzzleKey, PuzzleKey) = default;
    // Neither operator+ nor succ checks the range. For example, PuzzleKey{5}.succ() is 6, which
    // puzzleFor turns down, so a key past the last room only shows up at the lookup.
    friend constexpr PuzzleKey operator+(PuzzleKey k, std::int64_t n) { return {k.value + n}; }
    constexpr PuzzleKey succ() const { return {value + 1}; }
};
std::string showPuzzleKey(PuzzleKey k); // decimal, "-" when negative

using CellSet = Set<V2>;

// ---------------------------------------------------------------- traps

struct Spikes {
    CellSet spikeLocs;
    CellSet switchLocs;
    SpikeState currentState = SpikeState::OFF;
    // The catalogue builds spikes with both states set to the one it is given. Room 2's ring
    // starts ON and room 5's field starts OFF.
    SpikeState defaultState = SpikeState::OFF;
    friend bool operator==(const Spikes&, const Spikes&) = default;
};

struct Arrow {
    V2 loc;
    std::int64_t len = 0;
    friend bool operator==(const Arrow&, const Arrow&) = default;
};

struct TripWire {
    V2 start;
    std::int64_t len = 0;
    friend bool operator==(const TripWire&, const TripWire&) = default;
};

struct Untripped {
    friend bool operator==(const Untripped&, const Untripped&) = default;
};
struct Tripped {
    std::vector<V2> cells; // what the arrows cover in the latest tick
    std::int64_t counter = 0; // that tick's start-of-tick clock; drives the animation
    friend bool operator==(const Tripped&, const Tripped&) = default;
};
using ArrowState = std::variant<Untripped, Tripped>;

struct Arrows {
    std::vector<Arrow> arrows;
    std::vector<TripWire> tripWires;
    ArrowState arrowState;
    friend bool operator==(const Arrows&, const Arrows&) = default;
};

struct BlockWait {
    friend bool operator==(const BlockWait&, const BlockWait&) = default;
};
struct BlockFall {
    std::int64_t ticks = 0;
    friend bool operator==(const BlockFall&, const BlockFall&) = default;
};
struct BlockPush {
    Direction dir = Direction::UP;
    std::int64_t progress = 0;
    friend bool operator==(const BlockPush&, const BlockPush&) = default;
};
using BlockState = std::variant<BlockWait, BlockFall, BlockPush>;

struct Block {
    V2 location;
    BlockState blockState;
    // The catalogue's block helper sets this equal to location when the room is built, and the
    // block starts in BlockWait.
    V2 initialLocation;
    friend bool operator==(const Block&, const Block&) = default;
};

struct Unbroken {
    friend bool operator==(const Unbroken&, const Unbroken&) = default;
};
struct Breaking {
    std::int64_t ticks = 0;
    friend bool operator==(const Breaking&, const Breaking&) = default;
};
struct Broken {
    friend bool operator==(const Broken&, const Broken&) = default;
};
using HoleState = std::variant<Unbroken, Breaking, Broken>;

struct Hole {
    V2 location;
    // The catalogue starts every hole Unbroken.
    HoleState holeState;
    friend bool operator==(const Hole&, const Hole&) = default;
};

struct TSpikes {
    Spikes spikes;
    friend bool operator==(const TSpikes&, const TSpikes&) = default;
};
struct TArrows {
    Arrows arrows;
    friend bool operator==(const TArrows&, const TArrows&) = default;
};
struct TBlock {
    Block block;
    friend bool operator==(const TBlock&, const TBlock&) = default;
};
struct THole {
    Hole hole;
    friend bool operator==(const THole&, const THole&) = default;
};
using Trap = std::variant<TSpikes, TArrows, TBlock, THole>;

// ---------------------------------------------------------------- room

struct Door {
    V2 location;
    V2 switch_; // `switch` is a keyword
    // Only room 0 is built with its door open; the catalogue builds rooms 1 to 5 closed.
    bool open = false;
    friend bool operator==(const Door&, const Door&) = default;
};

struct Room {
    // Catalogue terrain is a 20 by 12 grid built on baseTerrain's outer walls. Rooms 3 and 5 add
    // further wall rows to it.
    Grid<Terrain> terrain;
    V2 start;
    Door door;
    std::vector<Trap> traps;
    // The catalogue's room helper sets this to 1 for every room.
    std::int64_t ghostLimit = 0;
    // In frames: room 0 allows 6000, and each of the other rooms allows 600.
    Frame timeLimit;
    Portrait portrait = Portrait::PortraitGrin;
    friend bool operator==(const Room&, const Room&) = default;
};

// ---------------------------------------------------------------- actors

struct Walk {
    Direction dir = Direction::UP;
    friend bool operator==(const Walk&, const Walk&) = default;
};
struct Push {
    Direction dir = Direction::UP;
    friend bool operator==(const Push&, const Push&) = default;
};
using Action = std::variant<Walk, Push>;

struct Waiting {
    friend bool operator==(const Waiting&, const Waiting&) = default;
};
struct Walking {
    Direction dir = Direction::UP;
    bool blocked = false; // the step will not change the actor's cell
    friend bool operator==(const Walking&, const Walking&) = default;
};
struct Dead {
    HitType cause = HitType::SPIKE;
    friend bool operator==(const Dead&, const Dead&) = default;
};
using ActionState = std::variant<Waiting, Walking, Dead>;

struct ActionSeq {
    ActionState actionState;
    Frame clock;
    friend bool operator==(const ActionSeq&, const ActionSeq&) = default;
};

struct Player {
    V2 location;
    ActionSeq actionSeq;
    friend bool operator==(const Player&, const Player&) = default;
};

struct Ghost {
    Player player;
    // Keyed by Frame, the same map type as Ruins::actions.
    FrameMap<Action> actions;
    friend bool operator==(const Ghost&, const Ghost&) = default;
};

// ---------------------------------------------------------------- world

struct Ruins {
    Player player;
    std::vector<Ghost> ghosts; // newest first
    FrameMap<Action> actions;  // this attempt's requests, keyed by start-of-tick clock
    Frame clock;
    PuzzleKey puzzleKey;
    Room room;
    friend bool operator==(const Ruins&, const Ruins&) = default;
};

struct WRuins {
    Ruins ruins;
    friend bool operator==(const WRuins&, const WRuins&) = default;
};
struct WTitleMenu {
    friend bool operator==(const WTitleMenu&, const WTitleMenu&) = default;
};
struct WTheEnd {
    friend bool operator==(const WTheEnd&, const WTheEnd&) = default;
};
using World = std::variant<WRuins, WTitleMenu, WTheEnd>;

// ---------------------------------------------------------------- hitboxes

struct Hitbox {
    // Comparison is defaulted and hitType is declared first. As a result, ordered collections of
    // hitboxes list every SPIKE entry before ARROW and every ARROW before HOLE, which matches the
    // precedence given by HitType's declared order.
    HitType hitType = HitType::SPIKE;
    V2 loc;
    // kind first, then x, then y
    friend auto operator<=>(const Hitbox&, const Hitbox&) = default;
};

// ---------------------------------------------------------------- variant tests
// Each yields the alternative's fields when the value is that alternative. A leading underscore
// before a capital is reserved in C++, so the underscore follows the alternative's name.

std::optional<Ruins> WRuins_(const World& w);
bool WTitleMenu_(const World& w);
bool WTheEnd_(const World& w);

bool Waiting_(const ActionState& s);
// The pair holds the Walking state's dir and blocked, in that order.
std::optional<std::pair<Direction, bool>> Walking_(const ActionState& s);
std::optional<HitType> Dead_(const ActionState& s);

std::optional<Spikes> TSpikes_(const Trap& t);
std::optional<Arrows> TArrows_(const Trap& t);
std::optional<Block> TBlock_(const Trap& t);
std::optional<Hole> THole_(const Trap& t);

bool Untripped_(const ArrowState& s);
// The pair holds the Tripped state's cells and counter, in that order.
std::optional<std::pair<std::vector<V2>, std::int64_t>> Tripped_(const ArrowState& s);

bool SPIKE_(HitType h);
bool ARROW_(HitType h);
bool HOLE_(HitType h);
bool HORIZONTAL_(Orientation o);
bool VERTICAL_(Orientation o);

// The optional fields of `Walking`: absent for the other states, and a write leaves the other
// states as they are.
std::optional<Direction> dir(const ActionState& s);
std::optional<bool> blocked(const ActionState& s);
ActionState setDir(ActionState s, Direction d);
ActionState setBlocked(ActionState s, bool b);

// ---------------------------------------------------------------- small rules

inline constexpr std::int64_t holeBreakTime = 45;

std::int64_t secondsLeft(const Ruins& r);
std::optional<Direction> playerPushing(V2 cell, const Player& p);
bool spikesOn(const Spikes& s);
SpikeState switchSpikeState(SpikeState s, SpikeState t);
V2 dirToCoords(Direction d);
Action actionToPush(const Action& a);
bool isDead(const ActionState& s);
bool isBlockFalling(const Block& b);
bool isBlockFall(const BlockState& s);
bool isTripped(const ArrowState& s);
bool isntTripped(const ArrowState& s);

} // namespace vorn
