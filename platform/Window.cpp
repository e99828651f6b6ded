#include "Window.hpp"

#include "Fatal.hpp"
#include "GlDraw.hpp"
#include "Keys.hpp"
#include "XKeyboard.hpp"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <variant>

namespace gfx {

namespace {

int savedArgc = 0;
char** savedArgv = nullptr;

// GLUT callbacks take no user data, so the one running loop lives here.
struct Loop {
    detail::LoopCallbacks callbacks;
    Color background;
    bool quitOnEscape = false;
    float stepLength = 0;
    StepPacer pacer;
    std::chrono::steady_clock::time_point start;
    GlRenderer renderer;
    InputQueue input{0, 0};
    InputSource display;
    long ticks = 0;

    double now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};
Loop* loop = nullptr;

// An exception must not unwind through GLUT's C frames; it ends the program like any failure.
template <class F> void guarded(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        vorn::fatal(e.what());
    } catch (...) {
        vorn::fatal("unknown exception");
    }
}

void send(const Event& e) {
    const auto* k = std::get_if<EventKey>(&e);
    if (loop->quitOnEscape && k && k->state == KeyState::Down && k->key == Key{SpecialKey::Escape})
        std::exit(0);
    guarded([&] { loop->callbacks.event(e); });
}

// Input waits in the queue, in the server's order, until a GLUT callback or the timer hands it
// on: before the steps it came ahead of, and before a resize that GLUT reports.
void drainInput() {
    loop->input.drain(loop->display, send);
}

void onDisplay() {
    guarded([] {
        auto [width, height] = loop->input.size();
        loop->renderer.beginFrame(width, height, loop->background);
        loop->renderer.draw(loop->callbacks.draw());
    });
    glutSwapBuffers();
}

// The server's ConfigureNotify is in the queue already, unless this is GLUT's first reshape:
// the queue reports each size once.
void onReshape(int w, int h) {
    loop->input.push(RawResize{w, h});
    drainInput();
    glutPostRedisplay();
}

// How often, in steps, the keys held are checked against the server's while the window does
// not hold the keyboard (the focus elsewhere or only through the pointer, or the window
// unmapped): keys let go elsewhere send the window nothing. With the focus here, never.
constexpr long pollEvery = 3;

// Runs the steps that are due, asks for a redraw if any ran, and sleeps in GLUT until the
// next one is due: the loop never spins.
void onTimer(int) {
    int n = loop->pacer.due(loop->now());
    drainInput();
    long before = loop->ticks;
    loop->ticks += n;
    if (loop->input.away() && loop->input.held().any() &&
        loop->ticks / pollEvery != before / pollEvery)
        loop->input.poll(loop->display, send);
    for (int i = 0; i < n; ++i)
        guarded([] { loop->callbacks.step(loop->stepLength); });
    if (n > 0) glutPostRedisplay();
    double wait = (loop->pacer.next - loop->now()) * 1000.0;
    glutTimerFunc(static_cast<unsigned>(std::max(0.0, std::ceil(wait))), onTimer, 0);
}

} // namespace

void initArgs(int& argc, char** argv) {
    savedArgc = argc;
    savedArgv = argv;
}

void detail::runLoop(const Display& display, Color background, int stepsPerSecond,
                     LoopCallbacks callbacks, bool quitOnEscape) {
    if (stepsPerSecond < 1) vorn::fatal("playIO: steps per second must be positive");

    static char name[] = "vorn";
    static char* fallbackArgv[] = {name, nullptr};
    int fallbackArgc = 1;
    if (savedArgv)
        glutInit(&savedArgc, savedArgv);
    else
        glutInit(&fallbackArgc, fallbackArgv);

    // Lives until exit and is never destroyed: GLUT and Xlib's hooks call into it until the
    // display is closed, which happens after static objects are gone.
    static Loop& state = *new Loop;
    loop = &state;
    state.callbacks = std::move(callbacks);
    state.background = background;
    state.quitOnEscape = quitOnEscape;
    state.stepLength = 1.0f / static_cast<float>(stepsPerSecond);
    state.pacer.period = 1.0 / stepsPerSecond;
    state.input = InputQueue(display.size.first, display.size.second);

    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(display.size.first, display.size.second);
    glutInitWindowPosition(display.position.first, display.position.second);
    glutCreateWindow(display.title.c_str());
    watchInput(state.input);
    state.display = displayInput();

    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);

    state.start = std::chrono::steady_clock::now();
    state.pacer.next = state.pacer.period;
    glutTimerFunc(static_cast<unsigned>(std::ceil(state.pacer.period * 1000.0)), onTimer, 0);
    glutMainLoop();
    std::exit(0); // only reached if GLUT is told to return from its loop
}

} // namespace gfx
