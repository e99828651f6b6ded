/*
 * Runs the world's state machine (title menu, a room, the end screen) and the tick of a room. A
 * room tick works from where actors and blocks stood when it began: it sets the door, updates
 * traps, kills actors on hitboxes, builds the terrain, moves blocks, then steps the thief and the
 * ghosts. The thief's action is recorded under the tick's clock, so that after the attempt
 * restarts at the time limit it becomes the newest ghost and replays each action at the same tick.
 * Standing on the open door loads the next puzzle, or the end screen past the last.
 */
#include "Game.hpp"

#include "Puzzles.hpp"
#include "Vorn.hpp"

#include <memory>
#include <type_traits>

namespace vorn {

namespace {

Player freshPlayer(V2 at) {
    // A new actor stands at the given cell, waiting, with its action clock at 0.
    return Player{at, ActionSeq{Waiting{}, Frame{0}}};
}

// The thief first, then every ghost in list order (newest first): the order that decides who
// pushes a block.
std::vector<Player> actorsOf(const Ruins& r) {
    std::vector<Player> actors;
    actors.reserve(1 + r.ghosts.size());
    actors.push_back(r.player);
    for (const Ghost& g : r.ghosts)
        actors.push_back(g.player);
    return actors;
}

bool enterable(const Grid<Terrain>& terrain, V2 cell) {
    auto t = terrain.ix(cell);
    // Cells outside the grid give no terrain, so only Floor cells inside it are enterable.
    return t && *t == Terrain::Floor;
}

Direction actionDir(const Action& a) {
    return std::visit([](const auto& x) { return x.dir; }, a);
}

// The first hitbox of a cell in the set's order: spikes before arrows before holes.
std::optional<HitType> firstHitAt(const Set<Hitbox>& hitboxes, V2 cell) {
    for (HitType h : {HitType::SPIKE, HitType::ARROW, HitType::HOLE})
        if (hitboxes.contains(Hitbox{h, cell})) return h;
    return std::nullopt;
}

SpikeState opposite(SpikeState s) {
    return s == SpikeState::ON ? SpikeState::OFF : SpikeState::ON;
}

// The attempt that follows the one whose last tick produced r.
Ruins restartAttempt(Ruins r) {
    const V2 start = r.room.start;
    std::vector<Ghost> ghosts;
    // The finished attempt, its thief and recorded actions, becomes the newest ghost ahead of the
    // older ones, and the list is cut at ghostLimit: with limit 2 and ghosts [g1, g2], the new
    // list is [finished, g1]. A limit below 1 leaves no ghosts.
    if (r.room.ghostLimit >= 1) {
        const auto limit = static_cast<std::size_t>(r.room.ghostLimit);
        ghosts.reserve(std::min(limit, r.ghosts.size() + 1));
        ghosts.push_back(Ghost{std::move(r.player), std::move(r.actions)});
        for (Ghost& g : r.ghosts) {
            if (ghosts.size() >= limit) break;
            ghosts.push_back(std::move(g));
        }
    }
    // Each kept ghost replays from the start cell with a fresh action state; its recorded actions
    // stay.
    for (Ghost& g : ghosts)
        g.player = freshPlayer(start);
    // Traps, door and clock return to their starting states, so a replayed action meets the same
    // tick it was recorded at.
    for (Trap& t : r.room.traps)
        t = resetTrap(std::move(t));
    r.room.door.open = false;
    r.player = freshPlayer(start);
    r.ghosts = std::move(ghosts);
    r.actions = FrameMap<Action>{};
    r.clock = Frame{0};
    return r;
}

// A check that reads the room and leaves it as it is.
template <class F> EngineM<Ruins, bool> check(F f) {
    return stateM<Ruins>([f](Ruins r) {
        bool ok = f(r);
        return std::pair<bool, Ruins>{ok, std::move(r)};
    });
}

using Checks = std::shared_ptr<const std::vector<EngineM<Ruins, bool>>>;

// True when every check holds; a check runs only while those before it held.
EngineM<Ruins, bool> allOf(Checks checks, std::size_t i = 0) {
    // The end of the list holds; the vector is shared by the recursive steps rather than copied.
    if (i == checks->size()) return pure<Ruins>(true);
    return bind((*checks)[i],
                [checks, i](bool ok) { return ok ? allOf(checks, i + 1) : pure<Ruins>(false); });
}

// The way out: the thief stands on the door while it is open.
const EngineM<Ruins, std::optional<World>>& exitTest() {
    // Built once on first use; the door is tested only while the thief is on its cell.
    static const EngineM<Ruins, std::optional<World>> test = bind(
        allOf(std::make_shared<const std::vector<EngineM<Ruins, bool>>>(
            std::vector<EngineM<Ruins, bool>>{
                check([](const Ruins& r) { return r.player.location == r.room.door.location; }),
                check([](const Ruins& r) { return r.room.door.open; }),
            })),
        [](bool out) {
            return stateM<Ruins>([out](Ruins r) {
                std::optional<World> next;
                // Stays in the room unless both checks held; ruinsFor gives the end screen when
                // the next key has no room.
                if (out) next = ruinsFor(r.puzzleKey.succ());
                return std::pair<std::optional<World>, Ruins>{std::move(next), std::move(r)};
            });
        });
    return test;
}

} // namespace

// ---------------------------------------------------------------- world state machine

EngineM<World, Unit> handleWorld(const gfx::Event& e) {
    const auto* key = std::get_if<gfx::EventKey>(&e);
    // The loop leaves Escape to this handler; closeGame ends the process with status 0. Every
    // other event leaves the world as it is.
    if (key && key->key == gfx::Key{gfx::SpecialKey::Escape}) return closeGame<World>();
    return pure<World>(Unit{});
}

EngineM<World, std::optional<World>> tickTitleMenu(const InputState& input) {
    bool anyHeld = false;
    // Only keys whose state is Down count.
    for (const auto& [key, state] : input.keys)
        anyHeld = anyHeld || state == gfx::KeyState::Down;
    std::optional<World> next;
    // Starts at puzzle key 1, which ruinsFor takes as an index into puzzles().
    if (anyHeld) next = ruinsFor(PuzzleKey{1});
    return pure<World>(std::move(next));
}

EngineM<World, std::optional<Action>> getNextAction(const InputState& input) {
    return pure<World>(inputToAction(input));
}

EngineM<World, Unit> tickWorld(float, const InputState& input) {
    return stateM<World>([input](World w) -> std::pair<Unit, World> {
        // The elapsed time is ignored: a world tick depends only on the input and the world.
        if (WTitleMenu_(w)) {
            auto [next, same] = tickTitleMenu(input)(std::move(w));
            return {Unit{}, next ? std::move(*next) : std::move(same)};
        }
        if (std::holds_alternative<WRuins>(w)) {
            // The outer optional is empty only for a world that is not WRuins, excluded just
            // above; the inner one holds the next world once the exit test passed.
            auto zoomed = zoomVariant<WRuins, World>([](WRuins&& x) { return std::move(x.ruins); },
                                                     [](Ruins r) { return WRuins{std::move(r)}; },
                                                     tickRuins(input));
            auto [left, stayed] = zoomed(std::move(w));
            if (left && *left) return {Unit{}, std::move(**left)};
            return {Unit{}, std::move(stayed)};
        }
        return {Unit{}, std::move(w)}; // the end screen never changes
    });
}

World stepWorld(const InputState& input, World w) {
    // Equal to one tick of the loop, since tickWorld ignores the elapsed time.
    return tickWorld(0.0f, input)(std::move(w)).second;
}

World ruinsFor(PuzzleKey k) {
    const auto& rooms = puzzles();
    // With three rooms, keys 0 to 2 open a room; 3 or a negative key gives the end screen.
    if (k.value < 0 || k.value >= static_cast<std::int64_t>(rooms.size())) return WTheEnd{};
    const Room& room = rooms[static_cast<std::size_t>(k.value)];
    // The room is copied in, so play never changes the puzzle list; the attempt starts with no
    // ghosts and no recorded actions.
    return WRuins{Ruins{freshPlayer(room.start), {}, FrameMap<Action>{}, Frame{0}, k, room}};
}

// ---------------------------------------------------------------- one room tick

EngineM<Ruins, std::optional<World>> tickRuins(const InputState& input) {
    return stateM<Ruins>([input](Ruins r) { return stepRuins(input, std::move(r)); });
}

std::pair<std::optional<World>, Ruins> stepRuins(const InputState& input, Ruins r) {
    const std::optional<Action> request = inputToAction(input);
    const Frame clock = r.clock; // arrows, recording, ghost replay and restart all use this one

    // Everything that reacts to presence sees where things stood when the tick began.
    const std::vector<Player> actors = actorsOf(r);
    std::vector<V2> actorCells;
    actorCells.reserve(actors.size());
    for (const Player& p : actors)
        actorCells.push_back(p.location);
    const CellSet occupied = occupiedCells(r);
    // Recomputed each tick: the door closes again as soon as no actor and no resting block is on
    // its switch.
    r.room.door.open = occupied.contains(r.room.door.switch_);

    // Each trap passes through spikes, arrows, the push start and the weak floor in that order;
    // each of these changes only its own kind of trap.
    for (Trap& t : r.room.traps)
        t = updateWeakFloor(
            occupied,
            startPush(actors, updateArrows(occupied, clock, updateSpikes(occupied, std::move(t)))));

    // Hitboxes come from the traps as just updated, so spikes raised or a floor broken this tick
    // kill this tick.
    const Set<Hitbox> hitboxes = roomHitboxes(r.room.traps);
    r.player = killIfHit(hitboxes, std::move(r.player));
    for (Ghost& g : r.ghosts)
        g.player = killIfHit(hitboxes, std::move(g.player));
    r.clock = clock.succ();

    // Blocks move after the terrain is fixed: a block is a wall at its old cell all tick long.
    const Grid<Terrain> terrain = getNextTerrain(r);
    for (Trap& t : r.room.traps)
        t = moveBlock(actorCells, hitboxes, terrain, std::move(t));

    auto [recorded, thief] = stepPlayer(terrain, request, std::move(r.player));
    r.player = std::move(thief);
    // r.actions is moved from, so its map has a single owner and the write goes in place; a tick
    // without a request leaves no entry.
    r.actions = std::move(r.actions).setAt(clock, std::move(recorded));

    // Ghosts take the action the thief recorded at this same clock in an earlier attempt; a tick
    // with none counts as no request.
    for (Ghost& g : r.ghosts)
        g.player = stepPlayer(terrain, g.actions.at(clock), std::move(g.player)).second;

    // Compared with the clock before it advanced: with a time limit of 600, the tick whose clock
    // is 600 ends in a restart. The door is then closed, so the exit test below cannot pass.
    if (r.room.timeLimit == clock) r = restartAttempt(std::move(r));
    return exitTest()(std::move(r));
}

// ---------------------------------------------------------------- movement

std::optional<Action> inputToAction(const InputState& input) {
    const bool w = keyHeld(input, 'w');
    const bool s = keyHeld(input, 's');
    const bool a = keyHeld(input, 'a');
    const bool d = keyHeld(input, 'd');
    // Vertical keys win and opposite keys cancel: w and d give UP, w, s and d give RIGHT, all four
    // give nothing.
    if (w && !s) return Walk{Direction::UP};
    if (s && !w) return Walk{Direction::DOWN};
    if (d && !a) return Walk{Direction::RIGHT};
    if (a && !d) return Walk{Direction::LEFT};
    return std::nullopt;
}

EngineM<Player, std::optional<Action>> tickPlayer(const Grid<Terrain>& terrain,
                                                  std::optional<Action> request) {
    return stateM<Player>(
        [terrain, request](Player p) { return stepPlayer(terrain, request, std::move(p)); });
}

std::pair<std::optional<Action>, Player>
stepPlayer(const Grid<Terrain>& terrain, const std::optional<Action>& request, Player p) {
    ActionState state = p.actionSeq.actionState;
    std::int64_t clock = p.actionSeq.clock.unFrame;

    // A request starts a walk only from Waiting; a walker keeps its direction until the step
    // completes.
    if (Waiting_(state) && request) {
        state = Walking{actionDir(*request), std::holds_alternative<Push>(*request)};
        clock = 0;
    }

    if (auto* walking = std::get_if<Walking>(&state)) {
        const V2 target = p.location + dirToCoords(walking->dir);
        // Tested again every tick, since doors, spikes and blocks change the terrain mid-step.
        walking->blocked = !enterable(terrain, target);
        // With stepSpeed 3, a walk begun on tick t moves the actor at t+3, then at t+6 while
        // requests go on.
        if (clock == stepSpeed) {
            if (!walking->blocked) p.location = target;
            // A chained step keeps this step's blocked flag until the next tick tests its own
            // target.
            if (!request)
                state = Waiting{};
            else if (std::holds_alternative<Push>(*request))
                state = Walking{actionDir(*request), true};
            else
                state = Walking{actionDir(*request), walking->blocked};
            clock = 0;
        }
    }

    // Stored one past this tick's count, so the next call reads the ticks since the step began.
    p.actionSeq = ActionSeq{state, Frame{clock + 1}};
    std::optional<Action> recorded = request;
    // A request made while blocked is recorded through actionToPush, so a ghost replaying it
    // starts its walk already blocked.
    if (recorded && orFalse(blocked(state))) recorded = actionToPush(*recorded);
    return {std::move(recorded), std::move(p)};
}

// ---------------------------------------------------------------- traps, door, deaths

CellSet occupiedCells(const Ruins& r) {
    // Every actor's cell counts, dead or alive; a falling block no longer occupies its cell.
    std::vector<V2> cells;
    cells.reserve(1 + r.ghosts.size() + r.room.traps.size());
    cells.push_back(r.player.location);
    for (const Ghost& g : r.ghosts)
        cells.push_back(g.player.location);
    for (const Trap& t : r.room.traps)
        if (const auto* b = std::get_if<TBlock>(&t); b && !isBlockFalling(b->block))
            cells.push_back(b->block.location);
    return CellSet(std::move(cells));
}

Trap updateSpikes(const CellSet& occupied, Trap t) {
    if (auto* s = std::get_if<TSpikes>(&t)) {
        Spikes& spikes = s->spikes;
        const bool pressed = intersects(occupied, spikes.switchLocs);
        // Derived from the default each tick, so the spikes stay flipped only while a switch cell
        // is occupied.
        spikes.currentState = pressed ? opposite(spikes.defaultState) : spikes.defaultState;
    }
    return t;
}

CellSet tripWireCells(const std::vector<TripWire>& wires) {
    std::vector<V2> cells;
    for (const TripWire& w : wires)
        for (const V2& c : v2xs(w.start, w.len))
            cells.push_back(c);
    return CellSet(std::move(cells));
}

std::vector<V2> arrowPaths(const CellSet& occupied, const std::vector<Arrow>& arrows) {
    std::vector<V2> cells;
    for (const Arrow& a : arrows) {
        // An arrow flies until it meets something, and hits that.
        auto path = takeUntil([&](V2 c) { return !occupied.contains(c); }, v2xs(a.loc, a.len));
        cells.insert(cells.end(), path.begin(), path.end());
    }
    return cells;
}

Trap updateArrows(const CellSet& occupied, Frame clock, Trap t) {
    if (auto* a = std::get_if<TArrows>(&t)) {
        // Once Tripped, the paths are recomputed every tick from the current occupancy, with this
        // tick's clock stored.
        Arrows& arrows = a->arrows;
        // Once set off, the arrows fly every tick until the room restarts.
        if (isTripped(arrows.arrowState) || intersects(occupied, tripWireCells(arrows.tripWires)))
            arrows.arrowState = Tripped{arrowPaths(occupied, arrows.arrows), clock.unFrame};
    }
    return t;
}

Trap updateWeakFloor(const CellSet& occupied, Trap t) {
    if (auto* h = std::get_if<THole>(&t)) {
        Hole& hole = h->hole;
        // With holeBreakTime 2, a floor first stepped on at tick t is Breaking 0, then 1 and 2,
        // and Broken at t+3.
        if (std::holds_alternative<Unbroken>(hole.holeState)) {
            if (occupied.contains(hole.location)) hole.holeState = Breaking{0};
        } else if (const auto* b = std::get_if<Breaking>(&hole.holeState)) {
            // Once stepped on, the floor breaks whether or not anyone stays.
            if (b->ticks == holeBreakTime)
                hole.holeState = Broken{};
            else
                hole.holeState = Breaking{b->ticks + 1};
        }
    }
    return t;
}

namespace {

void addTrapHitboxes(const Trap& t, std::vector<Hitbox>& out) {
    // Blocks add no hitbox; spikes count only while on, arrows once tripped, holes once broken.
    if (const auto* s = std::get_if<TSpikes>(&t)) {
        if (spikesOn(s->spikes))
            for (const V2& c : s->spikes.spikeLocs)
                out.push_back(Hitbox{HitType::SPIKE, c});
    } else if (const auto* a = std::get_if<TArrows>(&t)) {
        if (const auto* tripped = std::get_if<Tripped>(&a->arrows.arrowState))
            for (const V2& c : tripped->cells)
                out.push_back(Hitbox{HitType::ARROW, c});
    } else if (const auto* h = std::get_if<THole>(&t)) {
        if (std::holds_alternative<Broken>(h->hole.holeState))
            out.push_back(Hitbox{HitType::HOLE, h->hole.location});
    }
}

} // namespace

Set<Hitbox> getTrapHitboxes(const Trap& t) {
    std::vector<Hitbox> out;
    addTrapHitboxes(t, out);
    return Set<Hitbox>(std::move(out));
}

Set<Hitbox> roomHitboxes(const std::vector<Trap>& traps) {
    // One vector for all traps, so the Set is built once per tick.
    std::vector<Hitbox> out;
    for (const Trap& t : traps)
        addTrapHitboxes(t, out);
    return Set<Hitbox>(std::move(out));
}

// firstHitAt's order picks the kind: a cell with spikes and arrows records a spike death.
Player killIfHit(const Set<Hitbox>& hitboxes, Player p) {
    // Whatever the actor was doing, even lying dead, the hit starts its death anew.
    if (auto hit = firstHitAt(hitboxes, p.location)) p.actionSeq = ActionSeq{Dead{*hit}, Frame{0}};
    return p;
}

Trap resetTrap(Trap t) {
    // The last branch takes every alternative not named before it, so here the hole.
    std::visit(
        [](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, TSpikes>) {
                x.spikes.currentState = x.spikes.defaultState;
            } else if constexpr (std::is_same_v<T, TArrows>) {
                x.arrows.arrowState = Untripped{};
            } else if constexpr (std::is_same_v<T, TBlock>) {
                x.block.location = x.block.initialLocation;
                x.block.blockState = BlockWait{};
            } else {
                x.hole.holeState = Unbroken{};
            }
        },
        t);
    return t;
}

// ---------------------------------------------------------------- terrain and blocks

Grid<Terrain> getNextTerrain(const Ruins& r) {
    const Door& door = r.room.door;
    // Starts from the room's stored terrain; only the door, raised spikes and resting blocks are
    // laid over it.
    Grid<Terrain> g = r.room.terrain;
    // Writing what a cell already holds would only copy its row.
    auto put = [&g](V2 cell, Terrain t) {
        auto old = g.ix(cell);
        // setIx leaves cells outside the grid unchanged.
        if (old && *old != t) g = std::move(g).setIx(cell, t);
    };
    // The door opens first, so a block or raised spikes on its cell still make it a wall.
    if (door.open)
        put(door.location, Terrain::Floor);
    else
        put(door.location, Terrain::Wall);
    for (const Trap& t : r.room.traps) {
        if (const auto* s = std::get_if<TSpikes>(&t)) {
            if (spikesOn(s->spikes))
                for (const V2& c : s->spikes.spikeLocs)
                    put(c, Terrain::Wall);
        } else if (const auto* b = std::get_if<TBlock>(&t)) {
            if (!isBlockFalling(b->block)) put(b->block.location, Terrain::Wall);
        }
    }
    return g;
}

Trap startPush(const std::vector<Player>& actors, Trap t) {
    auto* tb = std::get_if<TBlock>(&t);
    // A falling block takes no pushes.
    if (!tb || isBlockFalling(tb->block)) return t;
    Block& block = tb->block;
    std::optional<Direction> pushed;
    for (const Player& a : actors) {
        pushed = playerPushing(block.location, a);
        if (pushed) break; // the first pusher in the list decides
    }
    // No pusher drops any progress, a change of direction resets to waiting, and the same
    // direction keeps the progress.
    if (!pushed) {
        block.blockState = BlockWait{};
    } else if (std::holds_alternative<BlockWait>(block.blockState)) {
        block.blockState = BlockPush{*pushed, 0};
    } else if (std::get<BlockPush>(block.blockState).dir != *pushed) {
        block.blockState = BlockWait{};
    }
    return t;
}

Trap moveBlock(const std::vector<V2>& actorCells, const Set<Hitbox>& hitboxes,
               const Grid<Terrain>& terrain, Trap t) {
    auto* tb = std::get_if<TBlock>(&t);
    if (!tb) return t;
    Block& block = tb->block;
    // A falling block only counts its ticks here; it never leaves that state.
    if (auto* fall = std::get_if<BlockFall>(&block.blockState)) {
        ++fall->ticks;
        return t;
    }
    // A broken floor under the block starts its fall, counted from 0.
    if (firstHitAt(hitboxes, block.location) == HitType::HOLE) {
        block.blockState = BlockFall{0};
        return t;
    }
    auto* push = std::get_if<BlockPush>(&block.blockState);
    if (!push) return t;
    const V2 target = block.location + dirToCoords(push->dir);
    // Every actor's cell at the start of the tick counts, dead ones too.
    const bool actorThere =
        std::find(actorCells.begin(), actorCells.end(), target) != actorCells.end();
    // Only a wall inside the grid stops a block; past the edge it slides out like onto floor.
    if (actorThere || terrain.ix(target) == Terrain::Wall) {
        block.blockState = BlockWait{};
    } else if (push->progress == pushSpeed) {
        block.location = target;
        block.blockState = BlockWait{};
    } else {
        ++push->progress;
    }
    return t;
}

} // namespace vorn
