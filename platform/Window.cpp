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
    KeyPairing pairing;
    long ticks = 0;
    bool keyboardChanged = false; // the map or the focus, since the last reconciliation
    int width = 0, height = 0;
    int pointerX = 0, pointerY = 0; // in GLUT's window coordinates, as last reported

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

Modifiers modifiers() {
    int m = glutGetModifiers();
    return {(m & GLUT_ACTIVE_SHIFT) != 0, (m & GLUT_ACTIVE_CTRL) != 0, (m & GLUT_ACTIVE_ALT) != 0};
}

// GLUT gives pointer positions from the top-left corner, y down; we report them in facility
// coordinates like everything we draw.
std::pair<float, float> pointer(int x, int y) {
    return {static_cast<float>(x) - static_cast<float>(loop->width) / 2,
            static_cast<float>(loop->height) / 2 - static_cast<float>(y)};
}

void sendKey(Key k, KeyState s, int x, int y, Modifiers m) {
    if (loop->quitOnEscape && s == KeyState::Down && k == Key{SpecialKey::Escape}) std::exit(0);
    loop->pointerX = x;
    loop->pointerY = y;
    auto [px, py] = pointer(x, y);
    Event e = EventKey{k, s, m, px, py};
    guarded([&] { loop->callbacks.event(e); });
}
// Inside GLUT's input callbacks, where it knows the modifiers.
void sendKey(Key k, KeyState s, int x, int y) {
    sendKey(k, s, x, y, modifiers());
}

void sendMotion(int x, int y) {
    loop->pointerX = x;
    loop->pointerY = y;
    auto [px, py] = pointer(x, y);
    Event e = EventMotion{px, py};
    guarded([&] { loop->callbacks.event(e); });
}

void onDisplay() {
    guarded([] {
        loop->renderer.beginFrame(loop->width, loop->height, loop->background);
        loop->renderer.draw(loop->callbacks.draw());
    });
    glutSwapBuffers();
}

void onReshape(int w, int h) {
    loop->width = w;
    loop->height = h;
    Event e = EventResize{w, h};
    guarded([&] { loop->callbacks.event(e); });
    glutPostRedisplay();
}

// A changed keyboard map (another layout, say) pairs keys differently from then on.
void followKeyMap() {
    if (!keyMapChanged()) return;
    loop->pairing.setMap(readKeyMap());
    loop->keyboardChanged = true;
}

// A character counts as held only while a key that can give it is down. Releases that never
// reach GLUT (let go in another window, or changed into no character) are reported here, with
// no modifiers, as GLUT gives none outside its input callbacks.
void reconcile() {
    loop->keyboardChanged = false;
    if (loop->pairing.empty()) return;
    auto down = keysDown();
    if (!down) return;
    for (unsigned char c : loop->pairing.reconcile(*down))
        sendKey(keyFromChar(c), KeyState::Up, loop->pointerX, loop->pointerY, Modifiers{});
}

void onKeyDown(unsigned char c, int x, int y) {
    followKeyMap();
    loop->pairing.press(c);
    sendKey(keyFromChar(c), KeyState::Down, x, y);
}
void onKeyUp(unsigned char c, int x, int y) {
    followKeyMap();
    auto pressed = loop->pairing.take(c);
    sendKey(keyFromChar(pressed.value_or(c)), KeyState::Up, x, y);
    if (!pressed) reconcile(); // its press may have changed its character since
}
void onSpecialDown(int k, int x, int y) {
    sendKey(keyFromSpecial(k), KeyState::Down, x, y);
}
// A key pressed as a character can be released as a special key: keypad 1 under NumLock,
// released with Shift held, comes back as End.
void onSpecialUp(int k, int x, int y) {
    sendKey(keyFromSpecial(k), KeyState::Up, x, y);
    reconcile();
}
void onMouse(int button, int state, int x, int y) {
    sendKey(keyFromMouse(button), state == GLUT_DOWN ? KeyState::Down : KeyState::Up, x, y);
}

// How often, in steps, the held keys are checked against the keyboard when nothing else calls
// for it: a release GLUT drops calls nothing. A round trip to the X server, and only while a
// key is held.
constexpr long reconcileEvery = 3;

// Runs the steps that are due, asks for a redraw if any ran, and sleeps in GLUT until the
// next one is due: the loop never spins.
void onTimer(int) {
    int n = loop->pacer.due(loop->now());
    for (int i = 0; i < n; ++i)
        guarded([] { loop->callbacks.step(loop->stepLength); });
    if (n > 0) glutPostRedisplay();
    // A release still queued for GLUT counts as a key down, so a tap shorter than a step is
    // seen by the steps exactly as GLUT reports it.
    followKeyMap();
    if (focusChanged()) loop->keyboardChanged = true;
    long before = loop->ticks;
    loop->ticks += n;
    if (loop->keyboardChanged || loop->ticks / reconcileEvery != before / reconcileEvery)
        reconcile();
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

    static Loop state; // lives until exit; GLUT calls back into it
    loop = &state;
    state.callbacks = std::move(callbacks);
    state.background = background;
    state.quitOnEscape = quitOnEscape;
    state.stepLength = 1.0f / static_cast<float>(stepsPerSecond);
    state.pacer.period = 1.0 / stepsPerSecond;
    state.width = display.size.first;
    state.height = display.size.second;

    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(display.size.first, display.size.second);
    glutInitWindowPosition(display.position.first, display.position.second);
    glutCreateWindow(display.title.c_str());
    glutIgnoreKeyRepeat(1);
    state.pairing.setMap(readKeyMap());

    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);
    glutMouseFunc(onMouse);
    glutMotionFunc(sendMotion);
    glutPassiveMotionFunc(sendMotion);

    state.start = std::chrono::steady_clock::now();
    state.pacer.next = state.pacer.period;
    glutTimerFunc(static_cast<unsigned>(std::ceil(state.pacer.period * 1000.0)), onTimer, 0);
    glutMainLoop();
    std::exit(0); // only reached if GLUT is told to return from its loop
}

} // namespace gfx
