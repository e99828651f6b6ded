#pragma once

#include "Event.hpp"
#include "Picture.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

// The game loop of the facility: one GLUT window, fixed-rate steps, events, drawing.
namespace gfx {

// A window: its title, size (width, height) and position (x, y) on the screen, in pixels.
struct Display {
    std::string title;
    std::pair<int, int> size{640, 480};
    std::pair<int, int> position{0, 0};
};

// Keeps the process arguments for glutInit; nothing else reads them.
void initArgs(int& argc, char** argv);

// How many fixed steps are due at a moment. After a stall it runs at most maxCatchUp steps and
// drops the rest of the backlog, so a slow frame cannot make every later one slower.
struct StepPacer {
    double period = 1.0 / 60;
    double next = 0; // seconds; when the next step is due
    int maxCatchUp = 5;

    int due(double now) {
        if (now < next) return 0;
        double behind = (now - next) / period;
        if (behind >= maxCatchUp) {
            next = now + period;
            return maxCatchUp;
        }
        int n = static_cast<int>(behind) + 1;
        next += n * period;
        return n;
    }
};

namespace detail {
struct LoopCallbacks {
    std::function<Picture()> draw;
    std::function<void(const Event&)> event;
    std::function<void(float)> step;
};
[[noreturn]] void runLoop(const Display& display, Color background, int stepsPerSecond,
                          LoopCallbacks callbacks, bool quitOnEscape);
} // namespace detail

// Opens the window and runs until the program exits. Each callback gets the state the previous
// one returned. Steps run stepsPerSecond times a second and are told the fixed step length;
// the picture is redrawn after steps. With quitOnEscape false, Escape is just another key.
template <class S>
[[noreturn]] void playIO(Display display, Color background, int stepsPerSecond, S initial,
                         std::function<Picture(const S&)> draw,
                         std::function<S(const Event&, S)> onEvent,
                         std::function<S(float, S)> onStep, bool quitOnEscape) {
    auto state = std::make_shared<S>(std::move(initial));
    detail::runLoop(
        display, background, stepsPerSecond,
        detail::LoopCallbacks{
            [state, draw] { return draw(*state); },
            [state, onEvent](const Event& e) { *state = onEvent(e, std::move(*state)); },
            [state, onStep](float dt) { *state = onStep(dt, std::move(*state)); }},
        quitOnEscape);
}

} // namespace gfx
