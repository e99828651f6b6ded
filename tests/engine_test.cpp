/*
 * Tests a state-passing action type for a game world and the engine loop built on it. Each action
 * maps a state to a result and a new state; bind, then, fmap, pure, getState, putState and the two
 * zoom forms must thread that state in order, and info, failE and closeGame must print, throw or
 * exit. The later tests run events and steps through engineEvent and engineStep, check that
 * drawing reads a fixed context, and trace StepPacer's fixed-period schedule.
 */
#include "Engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using vorn::EngineM;
using vorn::Unit;

using Log = std::vector<std::string>;

// An action that appends a word to a log state and yields the log's new length.
EngineM<Log, int> say(std::string w) {
    // The log arrives by value and leaves, one word longer, as the second member of the pair.
    return vorn::stateM<Log>([w](Log l) {
        l.push_back(w);
        int n = static_cast<int>(l.size());
        return std::pair<int, Log>{n, std::move(l)};
    });
}

TEST(EngineMonad, BindThreadsStateAndResultInOrder) {
    // Traced from {"start"}: say("a") makes the log two long, so the continuation gets 2 and
    // appends "b2", and the result is the new length, 3.
    auto m = vorn::bind(say("a"), [](int n) { return say("b" + std::to_string(n)); });
    auto [r, s] = m(Log{"start"});
    EXPECT_EQ(r, 3);
    EXPECT_EQ(s, (Log{"start", "a", "b2"}));

    // then keeps only the second result: "x" gives 1, "y" gives 2.
    auto [r2, s2] = vorn::then(say("x"), say("y"))(Log{});
    EXPECT_EQ(r2, 2);
    EXPECT_EQ(s2, (Log{"x", "y"}));

    // fmap changes only the result: {"q"} plus "z" has length 2, times 10 is 20.
    auto [r3, s3] = vorn::fmap([](int n) { return n * 10; }, say("z"))(Log{"q"});
    EXPECT_EQ(r3, 20);
    EXPECT_EQ(s3, (Log{"q", "z"}));

    // return is a left and right identity for bind.
    auto left = vorn::bind(vorn::pure<Log>(5), [](int n) { return say(std::to_string(n)); });
    EXPECT_EQ(left(Log{}), say("5")(Log{}));
    auto right = vorn::bind(say("k"), [](int n) { return vorn::pure<Log>(n); });
    EXPECT_EQ(right(Log{"j"}), say("k")(Log{"j"}));
}

TEST(EngineMonad, GetAndPutReadAndReplaceTheState) {
    // getState yields the state as the result and putState replaces it, so the result is the old
    // size, 2, while the final state holds only "new".
    auto swap = vorn::bind(vorn::getState<Log>(), [](Log old) {
        return vorn::then(vorn::putState(Log{"new"}), vorn::pure<Log>(old.size()));
    });
    auto [n, s] = swap(Log{"a", "b"});
    // old.size() is a std::size_t, hence the unsigned literal.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(s, Log{"new"});
}

struct Pair {
    int count = 0;
    Log log;
};

TEST(EngineMonad, ZoomFieldRunsOnThePartAndPutsItBack) {
    // The getter reads the log out, say runs on it, and the setter writes it back, carrying count
    // through untouched.
    auto m = vorn::zoomField<Pair>([](const Pair& p) { return p.log; },
                                   [](Pair p, Log l) {
                                       p.log = std::move(l);
                                       return p;
                                   },
                                   say("in"));
    auto [r, s] = m(Pair{7, {"x"}});
    EXPECT_EQ(r, 2);
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.log, (Log{"x", "in"}));
}

struct Room {
    Log log;
    friend bool operator==(const Room&, const Room&) = default;
};
struct Title {
    friend bool operator==(const Title&, const Title&) = default;
};
using World = std::variant<Title, Room>;

TEST(EngineMonad, ZoomVariantRunsOnlyOnItsAlternative) {
    int runs = 0;
    auto counted = vorn::stateM<Log>([&runs](Log l) {
        ++runs;
        l.push_back("ran");
        return std::pair<int, Log>{static_cast<int>(l.size()), std::move(l)};
    });
    // zoomVariant runs the action only when the world holds a Room, wrapping its result in an
    // optional; any other alternative yields an empty optional and the world as given.
    auto m = vorn::zoomVariant<Room, World>([](const Room& r) { return r.log; },
                                            [](Log l) { return Room{std::move(l)}; }, counted);

    auto [r1, w1] = m(World{Title{}});
    EXPECT_FALSE(r1.has_value());
    EXPECT_EQ(w1, World{Title{}});
    // The counter shows the action was not even called for the title.
    EXPECT_EQ(runs, 0);

    auto [r2, w2] = m(World{Room{{"a"}}});
    EXPECT_EQ(r2, std::optional<int>(2));
    EXPECT_EQ(w2, (World{Room{{"a", "ran"}}}));
    EXPECT_EQ(runs, 1);
}

TEST(EngineMonad, InfoPrintsALineAndFailRaisesTheMessage) {
    ::testing::internal::CaptureStdout();
    // info writes its text and a newline to standard output and leaves the state as it was.
    auto [u, s] = vorn::info<Log>("hello there")(Log{"kept"});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hello there\n");
    EXPECT_EQ(s, Log{"kept"});
    (void)u;

    try {
        vorn::failE<Log, int>("broken")(Log{});
        ADD_FAILURE() << "failE returned";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos);
    }
}

TEST(EngineMonadDeathTest, CloseGameExitsWithZeroAndSaysNothing) {
    auto m = vorn::then(vorn::closeGame<Log>(), say("never"));
    // EXPECT_EXIT runs this in a child process: closeGame must end it with status 0, and "^$"
    // requires empty standard error.
    EXPECT_EXIT(m(Log{}), ::testing::ExitedWithCode(0), "^$");
}

// ------------------------------------------------------------------ the loop's callbacks

struct Probe {
    Log events;
    Log steps;
};

std::string describe(const gfx::Event& e) {
    if (const auto* k = std::get_if<gfx::EventKey>(&e)) {
        std::string s = k->state == gfx::KeyState::Down ? "down " : "up ";
        // Character keys carry their letter, so 'd' pressed reads "down d".
        if (const auto* c = std::get_if<gfx::CharKey>(&k->key)) return s + c->c;
        return s + "special";
    }
    if (std::holds_alternative<gfx::EventResize>(e)) return "resize";
    // Any event that is neither a key nor a resize is reported as motion.
    return "motion";
}

const std::function<EngineM<Probe, Unit>(const gfx::Event&)> logEvents = [](const gfx::Event& e) {
    return vorn::stateM<Probe>([e](Probe p) {
        p.events.push_back(describe(e));
        return std::pair<Unit, Probe>{Unit{}, std::move(p)};
    });
};

// Records how many keys the step saw held; also tries (in vain) to leave a trace on its input.
const std::function<EngineM<Probe, Unit>(float, const vorn::InputState&)> logSteps =
    [](float dt, const vorn::InputState& in) {
        int held = 0;
        for (const auto& [k, st] : in.keys)
            held += st == gfx::KeyState::Down;
        return vorn::stateM<Probe>([dt, held](Probe p) {
            // std::to_string prints a float with six decimals, so 0.25 becomes "0.250000".
            p.steps.push_back(std::to_string(held) + "@" + std::to_string(dt));
            return std::pair<Unit, Probe>{Unit{}, std::move(p)};
        });
    };

gfx::Event charKey(char c, gfx::KeyState s) {
    return gfx::EventKey{gfx::CharKey{c}, s, {}, 0, 0};
}

TEST(EngineLoop, EventsUpdateInputThenRunTheHandlerOnTheWorld) {
    vorn::Engine<Probe> s{Probe{}, vorn::initialInputState};
    s = vorn::engineEvent(logEvents, charKey('d', gfx::KeyState::Down), s);
    s = vorn::engineEvent(logEvents, gfx::Event{gfx::EventResize{800, 600}}, s);
    s = vorn::engineEvent(logEvents,
                          gfx::EventKey{gfx::SpecialKey::Escape, gfx::KeyState::Down, {}, 0, 0}, s);
    s = vorn::engineEvent(logEvents, gfx::Event{gfx::EventMotion{1, 2}}, s);
    EXPECT_EQ(s.world.events, (Log{"down d", "resize", "down special", "motion"}));
    EXPECT_TRUE(vorn::keyHeld(s.inputState, 'd'));
    // Only the 'd' entry is expected in keys, even though escape was also pressed.
    EXPECT_EQ(s.inputState.keys.size(), 1u);
    EXPECT_EQ(s.inputState.mouseLoc, (std::pair<float, float>{1, 2}));
}

TEST(EngineLoop, StepsSeeTheInputButNeverChangeIt) {
    vorn::Engine<Probe> s{Probe{}, vorn::initialInputState};
    s = vorn::engineStep(logSteps, 0.25f, s);
    s = vorn::engineEvent(logEvents, charKey('w', gfx::KeyState::Down), s);
    auto before = s.inputState;
    s = vorn::engineStep(logSteps, 0.25f, s);
    s = vorn::engineStep(logSteps, 0.25f, s);
    EXPECT_EQ(s.inputState, before);
    // A tap between two steps is never seen held.
    s = vorn::engineEvent(logEvents, charKey('a', gfx::KeyState::Down), s);
    s = vorn::engineEvent(logEvents, charKey('a', gfx::KeyState::Up), s);
    s = vorn::engineStep(logSteps, 0.25f, s);
    // The first step ran before any key was down; the next three see only 'w', since 'a' was
    // pressed and released between steps.
    EXPECT_EQ(s.world.steps, (Log{"0@0.250000", "1@0.250000", "1@0.250000", "1@0.250000"}));
}

TEST(EngineLoop, DrawingRunsWithTheFixedContext) {
    std::function<vorn::RenderM<gfx::Picture>(const Probe&)> draw = [](const Probe& p) {
        // RenderM wraps a function of the Context; engineDraw applies draw to the world and runs
        // it with the context given, giving "640x480" plus the one event in the probe.
        return vorn::RenderM<gfx::Picture>{[p](const vorn::Context& c) {
            return gfx::text(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                             std::to_string(p.events.size()));
        }};
    };
    vorn::Engine<Probe> s{Probe{{"one"}, {}}, vorn::initialInputState};
    EXPECT_EQ(vorn::engineDraw(draw, vorn::Context{640, 480}, s), gfx::text("640x480 1"));
}

TEST(StepPacing, RunsOneStepPerPeriodAndDropsALongBacklog) {
    gfx::StepPacer p;
    p.period = 0.01;
    p.next = 0.01;
    // next is the time of the next due step, so at 0.005 none is due.
    EXPECT_EQ(p.due(0.005), 0);
    // Crossing 0.01 runs one step and moves next to 0.02.
    EXPECT_EQ(p.due(0.0101), 1);
    EXPECT_EQ(p.due(0.0150), 0);
    EXPECT_EQ(p.due(0.0395), 2); // 0.02 and 0.03 were due, 0.04 not yet
    EXPECT_DOUBLE_EQ(p.next, 0.04);
    // A stall of a second runs only the capped number and starts afresh from now.
    EXPECT_EQ(p.due(1.0405), p.maxCatchUp);
    // Starting afresh sets next to now plus one period: 1.0405 + 0.01 = 1.0505.
    EXPECT_DOUBLE_EQ(p.next, 1.0505);
    EXPECT_EQ(p.due(1.0505), 1);
}

} // namespace
