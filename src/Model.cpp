/*
 * Gives names to model values and offers small queries over the model's variants. Each function
 * ending in an underscore tests or unpacks one alternative of World, ActionState, Trap or
 * ArrowState, or one enum value, and gives nullopt or false for anything else. A shared helper
 * copies a matched alternative out of its variant. The file also holds direction arithmetic, the
 * countdown in whole seconds and the spike and push rules.
 */
#include "Model.hpp"

namespace vorn {

std::string portraitName(Portrait p) {
    switch (p) {
    case Portrait::PortraitGrin: return "PortraitGrin";
    case Portrait::PortraitNormal: return "PortraitNormal";
    case Portrait::PortraitMad: return "PortraitMad";
    case Portrait::PortraitShock: return "PortraitShock";
    }
    // Reached only for a value outside the four listed portraits, which gets an empty name.
    return {};
}

std::string showPuzzleKey(PuzzleKey k) { return std::to_string(k.value); }

namespace {
// Returns a copy of the alternative when v holds it. The copy lets callers read fields without
// holding a pointer into the variant.
template <class Alt, class V> std::optional<Alt> match(const V& v) {
    if (const Alt* a = std::get_if<Alt>(&v)) return *a;
    return std::nullopt;
}
} // namespace

std::optional<Ruins> WRuins_(const World& w) {
    if (auto r = match<WRuins>(w)) return r->ruins;
    return std::nullopt;
}
bool WTitleMenu_(const World& w) { return std::holds_alternative<WTitleMenu>(w); }
bool WTheEnd_(const World& w) { return std::holds_alternative<WTheEnd>(w); }

bool Waiting_(const ActionState& s) { return std::holds_alternative<Waiting>(s); }
std::optional<std::pair<Direction, bool>> Walking_(const ActionState& s) {
    if (auto w = match<Walking>(s)) return std::pair{w->dir, w->blocked};
    return std::nullopt;
}
std::optional<HitType> Dead_(const ActionState& s) {
    if (auto d = match<Dead>(s)) return d->cause;
    return std::nullopt;
}

std::optional<Spikes> TSpikes_(const Trap& t) {
    if (auto x = match<TSpikes>(t)) return x->spikes;
    return std::nullopt;
}
std::optional<Arrows> TArrows_(const Trap& t) {
    if (auto x = match<TArrows>(t)) return x->arrows;
    return std::nullopt;
}
std::optional<Block> TBlock_(const Trap& t) {
    if (auto x = match<TBlock>(t)) return x->block;
    return std::nullopt;
}
std::optional<Hole> THole_(const Trap& t) {
    if (auto x = match<THole>(t)) return x->hole;
    return std::nullopt;
}

bool Untripped_(const ArrowState& s) { return std::holds_alternative<Untripped>(s); }
std::optional<std::pair<std::vector<V2>, std::int64_t>> Tripped_(const ArrowState& s) {
    if (auto t = match<Tripped>(s)) return std::pair{t->cells, t->counter};
    return std::nullopt;
}

bool SPIKE_(HitType h) { return h == HitType::SPIKE; }
bool ARROW_(HitType h) { return h == HitType::ARROW; }
bool HOLE_(HitType h) { return h == HitType::HOLE; }
bool HORIZONTAL_(Orientation o) { return o == Orientation::HORIZONTAL; }
bool VERTICAL_(Orientation o) { return o == Orientation::VERTICAL; }

std::optional<Direction> dir(const ActionState& s) {
    if (auto w = match<Walking>(s)) return w->dir;
    return std::nullopt;
}
std::optional<bool> blocked(const ActionState& s) {
    if (auto w = match<Walking>(s)) return w->blocked;
    return std::nullopt;
}
// Leaves any state other than Walking unchanged.
ActionState setDir(ActionState s, Direction d) {
    if (auto* w = std::get_if<Walking>(&s)) w->dir = d;
    return s;
}
ActionState setBlocked(ActionState s, bool b) {
    if (auto* w = std::get_if<Walking>(&s)) w->blocked = b;
    return s;
}

// The frames left are divided by 60 and rounded up, so a partly used second still counts. With 61
// frames left, q is about 1.02, t is 1 and the result is 2. With 120 frames it is exactly 2. With
// -30 frames, t truncates to 0, which is not below -0.5, so the result is 0.
std::int64_t secondsLeft(const Ruins& r) {
    std::int64_t d = (r.room.timeLimit - r.clock).unFrame;
    auto f = static_cast<float>(static_cast<double>(d));
    float q = f / 60.0f;
    auto t = static_cast<std::int64_t>(q); // truncates toward zero
    return static_cast<float>(t) < q ? t + 1 : t;
}

// Yields the walking direction only when cell is the square directly ahead of the player. Any
// other state, or any other cell, gives nullopt.
std::optional<Direction> playerPushing(V2 cell, const Player& p) {
    const auto* w = std::get_if<Walking>(&p.actionSeq.actionState);
    if (!w) return std::nullopt;
    if (cell == p.location + dirToCoords(w->dir)) return w->dir;
    return std::nullopt;
}

bool spikesOn(const Spikes& s) { return s.currentState == SpikeState::ON; }

// Spikes are ON exactly when the two states match.
SpikeState switchSpikeState(SpikeState s, SpikeState t) {
    return s == t ? SpikeState::ON : SpikeState::OFF;
}

V2 dirToCoords(Direction d) {
    switch (d) {
    // Rows grow downwards, so UP lowers y.
    case Direction::UP: return {0, -1};
    case Direction::DOWN: return {0, 1};
    case Direction::LEFT: return {-1, 0};
    case Direction::RIGHT: return {1, 0};
    }
    return {0, 0};
}

// Every Action alternative must carry a dir. The result keeps that direction and turns it into a
// Push.
Action actionToPush(const Action& a) {
    return std::visit([](auto x) -> Action { return Push{x.dir}; }, a);
}

bool isDead(const ActionState& s) { return std::holds_alternative<Dead>(s); }
bool isBlockFalling(const Block& b) { return isBlockFall(b.blockState); }
bool isBlockFall(const BlockState& s) { return std::holds_alternative<BlockFall>(s); }
bool isTripped(const ArrowState& s) { return std::holds_alternative<Tripped>(s); }
bool isntTripped(const ArrowState& s) { return std::holds_alternative<Untripped>(s); }

} // namespace vorn
