#pragma once

// A full game, title screen to end screen, as the keys a player holds tick by tick. Each room's
// script ends on the tick in which the thief leaves that room, so the scripts can be checked
// one room at a time and reused by anyone who wants every frame of a real game.

#include "Game.hpp"
#include "Input.hpp"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace playthrough {

// The lower-case keys held down (empty: none) for a number of ticks.
struct Hold {
    std::string keys;
    int ticks = 0;
};

struct RoomScript {
    std::int64_t room = 0;
    std::vector<Hold> holds;
};

inline int ticksOf(const std::vector<Hold>& holds) {
    int n = 0;
    for (const Hold& h : holds)
        n += h.ticks;
    return n;
}

// Any character key leaves the title screen; x moves nothing.
inline const std::vector<Hold>& titleScript() {
    static const std::vector<Hold> s{{"x", 1}};
    return s;
}

inline const std::vector<RoomScript>& roomScripts() {
    static const std::vector<RoomScript> s{
        // No traps, but the switch is far from the door: the first attempt stands on the
        // switch until time runs out, and its ghost holds it while the thief walks to the door.
        {1, {{"s", 7}, {"", 594}, {"d", 49}, {"w", 64}}},
        // The switch sits inside a ring of spikes that the far plate lowers. First attempt:
        // walk below the ring and keep walking up into the raised spikes. Second: hold the
        // plate while the ghost walks into the ring, then leave for the door.
        {2, {{"d", 56}, {"w", 42}, {"", 503}, {"a", 21}, {"w", 7}, {"", 80}, {"d", 42}, {"w", 57}}},
        // The plate lowers the spikes of the corridor and the switch lies next to it. First
        // attempt: hold the plate, later step onto the switch. Second: run up the corridor
        // while the ghost holds the plate, wait at the top until it reaches the switch.
        {3,
         {{"a", 7},
          {"w", 7},
          {"", 106},
          {"d", 7},
          {"", 474},
          {"", 14},
          {"w", 63},
          {"", 60},
          {"w", 8}}},
        // Crossing the trip wire sets off both rows of arrows. First attempt: push the block
        // up into the lower row as a shield, pass behind it and die on the switch, whose body
        // then stops the upper row and holds the door open. Second: let the ghost do all that,
        // then walk up behind the block and out.
        {4,
         {{"w", 112},
          {"d", 7},
          {"w", 28},
          {"a", 63},
          {"w", 7},
          {"", 384},
          {"", 230},
          {"d", 7},
          {"w", 63},
          {"a", 7},
          {"w", 8}}},
        // Push the block onto the switch (one short of the plate), then up through the gap and
        // over the weak floor before it breaks.
        {5, {{"d", 147}, {"a", 35}, {"w", 71}}},
    };
    return s;
}

// Turns held keys into the input state of each tick, with a press or release event for every
// key that changes between two ticks.
class Keyboard {
public:
    const vorn::InputState& hold(const std::string& keys) {
        std::set<char> want(keys.begin(), keys.end());
        for (char c : held_)
            if (!want.count(c)) send(c, gfx::KeyState::Up);
        for (char c : want)
            if (!held_.count(c)) send(c, gfx::KeyState::Down);
        held_ = std::move(want);
        return state_;
    }
    const vorn::InputState& state() const { return state_; }

private:
    void send(char c, gfx::KeyState s) {
        state_ = vorn::stepInputState(gfx::EventKey{gfx::CharKey{c}, s, {}, 0, 0}, state_);
    }
    std::set<char> held_;
    vorn::InputState state_ = vorn::initialInputState;
};

inline void appendInputs(const std::vector<Hold>& holds, Keyboard& kb,
                         std::vector<vorn::InputState>& out) {
    for (const Hold& h : holds) {
        const vorn::InputState& s = kb.hold(h.keys);
        for (int i = 0; i < h.ticks; ++i)
            out.push_back(s);
    }
}

// The input state of every tick from the first tick of the title screen to the tick in which
// the thief leaves room 5.
inline std::vector<vorn::InputState> inputs() {
    Keyboard kb;
    std::vector<vorn::InputState> out;
    appendInputs(titleScript(), kb, out);
    for (const RoomScript& r : roomScripts())
        appendInputs(r.holds, kb, out);
    return out;
}

// Plays the whole game from the title screen and hands every world after a tick to f, with
// the tick's number counted from 1.
inline void forEachWorld(const std::function<void(int, const vorn::World&)>& f) {
    vorn::World w = vorn::WTitleMenu{};
    int tick = 0;
    for (const vorn::InputState& in : inputs()) {
        w = vorn::stepWorld(in, std::move(w));
        f(++tick, w);
    }
}

} // namespace playthrough
