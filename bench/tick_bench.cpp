// One room tick in a busy moment of each room. The game runs 60 ticks a second, so a tick has
// about 16.7 ms of frame time; the target is a tick well under 17 us even in the heaviest room.

#include "../tests/playthrough.hpp"

#include "Game.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

struct Busy {
    Ruins ruins;
    InputState input; // the keys held in the tick being measured
};

// Plays a room from its entrance through the holds and stops after `ticks` ticks.
Busy playInto(std::int64_t room, const std::vector<playthrough::Hold>& holds, int ticks) {
    Ruins r = std::get<WRuins>(ruinsFor(PuzzleKey{room})).ruins;
    playthrough::Keyboard kb;
    int t = 0;
    for (const auto& h : holds)
        for (int i = 0; i < h.ticks; ++i) {
            const InputState& in = kb.hold(h.keys);
            if (t++ == ticks) return {r, in};
            r = stepRuins(in, std::move(r)).second;
        }
    return {r, kb.state()};
}

const std::vector<playthrough::Hold>& scriptOf(std::int64_t room) {
    return playthrough::roomScripts().at(std::size_t(room - 1)).holds;
}

// The start of the measured run: a fresh copy whose recording nobody else holds, as in play.
Ruins fresh(const Ruins& r) {
    Ruins c = r;
    c.actions = FrameMap<Action>::fromFrames(r.actions.frames());
    return c;
}

void runTicks(benchmark::State& state, const Busy& busy) {
    Ruins r = fresh(busy.ruins);
    int n = 0;
    for (auto _ : state) {
        // Back to the busy moment every so often, so the room does not drift into calm.
        if (++n == 60) {
            state.PauseTiming();
            r = fresh(busy.ruins);
            n = 0;
            state.ResumeTiming();
        }
        auto out = stepRuins(busy.input, std::move(r));
        r = std::move(out.second);
        benchmark::DoNotOptimize(out.first);
    }
}

// Second attempt: the ghost holds the switch, the thief walks to the door.
const Busy& room1() {
    static const Busy b = playInto(1, scriptOf(1), 601 + 60);
    return b;
}
// Second attempt: the thief on the plate, the spikes down, the ghost walking into the ring.
const Busy& room2() {
    static const Busy b = playInto(2, scriptOf(2), 601 + 80);
    return b;
}
// Second attempt: the thief runs up the corridor while the ghost holds the plate.
const Busy& room3() {
    static const Busy b = playInto(3, scriptOf(3), 601 + 40);
    return b;
}
// Second attempt: the arrows flying and the ghost pushing the block up.
const Busy& room4() {
    static const Busy b = playInto(4, scriptOf(4), 601 + 60);
    return b;
}
// First attempt pushes the block all the way onto the plate; in the second the ghost walks
// the same way and keeps pushing while the block holds the plate and the 112 spikes stand,
// and the thief walks along the bottom row.
const Busy& room5() {
    static const Busy b = playInto(5, {{"d", 601}, {"", 30}, {"a", 400}}, 601 + 200);
    return b;
}

void BM_TickRoom1(benchmark::State& s) {
    runTicks(s, room1());
}
void BM_TickRoom2(benchmark::State& s) {
    runTicks(s, room2());
}
void BM_TickRoom3(benchmark::State& s) {
    runTicks(s, room3());
}
void BM_TickRoom4(benchmark::State& s) {
    runTicks(s, room4());
}
void BM_TickRoom5(benchmark::State& s) {
    runTicks(s, room5());
}

// The same busiest tick through the world's state machine, as the game loop calls it.
void BM_TickWorldRoom5(benchmark::State& state) {
    const Busy& busy = room5();
    World w = WRuins{fresh(busy.ruins)};
    int n = 0;
    for (auto _ : state) {
        if (++n == 60) {
            state.PauseTiming();
            w = WRuins{fresh(busy.ruins)};
            n = 0;
            state.ResumeTiming();
        }
        w = tickWorld(1.0f / 60, busy.input)(std::move(w)).second;
        benchmark::DoNotOptimize(w);
    }
}

} // namespace

BENCHMARK(BM_TickRoom1);
BENCHMARK(BM_TickRoom2);
BENCHMARK(BM_TickRoom3);
BENCHMARK(BM_TickRoom4);
BENCHMARK(BM_TickRoom5);
BENCHMARK(BM_TickWorldRoom5);
