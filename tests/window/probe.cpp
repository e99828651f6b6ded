// A small program on the engine, for the window test: it logs every event and step on stdout
// and draws a few pictures at known window pixels. Escape ends it through closeGame.
#include "Engine.hpp"
#include "Render.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <variant>

namespace {

// Game state that the engine threads through the step function; steps starts at 0 and goes up by
// one on each step call.
struct Probe {
    long steps = 0;
};

// Scene keys for the draw function; the cyan square and the sprite share Base, while the disk
// alone uses Top.
enum class Layer { Base, Top };

// Gives a fixed word for each key the probe names; any other key prints "other" plus its enum
// value, so a key whose value is 57 logs "other57".
std::string specialName(gfx::SpecialKey k) {
    using K = gfx::SpecialKey;
    switch (k) {
    case K::Space:
        return "Space";
    case K::Enter:
        return "Enter";
    case K::Tab:
        return "Tab";
    case K::Escape:
        return "Escape";
    case K::Delete:
        return "Delete";
    case K::Left:
        return "Left";
    case K::Up:
        return "Up";
    case K::F1:
        return "F1";
    case K::ShiftL:
        return "ShiftL";
    case K::ShiftR:
        return "ShiftR";
    default:
        return "other" + std::to_string(static_cast<int>(k));
    }
}

// Builds one log line per event by testing the variant's alternatives in turn: key, then motion,
// and resize last.
std::string describe(const gfx::Event& e) {
    if (const auto* k = std::get_if<gfx::EventKey>(&e)) {
        std::string state = k->state == gfx::KeyState::Down ? "down" : "up";
        if (const auto* c = std::get_if<gfx::CharKey>(&k->key))
            return "key char " + std::to_string(static_cast<unsigned char>(c->c)) + " " + state;
        if (const auto* s = std::get_if<gfx::SpecialKey>(&k->key))
            return "key special " + specialName(*s) + " " + state;
        // A key that is neither a char nor a special key is read as a mouse button; std::get
        // throws bad_variant_access if the key holds any other alternative.
        return "key mouse " + std::to_string(static_cast<int>(std::get<gfx::MouseButton>(k->key))) +
               " " + state;
    }
    // Coordinates are cast to int, which truncates toward zero, so 12.7 logs as 12.
    if (const auto* m = std::get_if<gfx::EventMotion>(&e))
        return "motion " + std::to_string(static_cast<int>(m->x)) + " " +
               std::to_string(static_cast<int>(m->y));
    // Any event that is not a key or a motion is taken as a resize; std::get throws if the event
    // holds something else.
    const auto& r = std::get<gfx::EventResize>(e);
    return "resize " + std::to_string(r.width) + " " + std::to_string(r.height);
}

// Flushes after every line, so a reader sees each line at once even when stdout is a pipe and
// would otherwise be fully buffered.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Four quadrants, so that the screenshot shows both position and orientation: top-left red,
// top-right green, bottom-left blue, bottom-right yellow.
std::shared_ptr<const gfx::Bitmap> quadrants(int w, int h) {
    // Indexed by (lower half ? 2 : 0) + (right half ? 1 : 0); with w = 64 and h = 32, pixel (40,
    // 10) gets index 1, which is green.
    const std::uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    auto b = std::make_shared<gfx::Bitmap>();
    b->width = w;
    b->height = h;
    // Rows go top to bottom with 4 bytes per pixel, so rgba ends with w * h * 4 bytes.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = colours[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            b->rgba.insert(b->rgba.end(), c, c + 4);
        }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    gfx::initArgs(argc, argv);
    // The bitmap loaded the way loadPng leaves it (top-left corner at the origin), at (100, 50);
    // a cyan square at (64, 96); a magenta disk in the box from (200, 200) to (232, 232).
    auto bmp = quadrants(64, 32);
    // Shifts the bitmap by half its width (32) and minus half its height (-16), which puts its
    // top-left corner on the origin.
    gfx::Picture sprite = gfx::translate(32, -16, gfx::bitmap(bmp));

    // Ignores the state and rebuilds the same three-part scene on every call, then flattens it
    // into one picture through renderScene.
    std::function<vorn::RenderM<gfx::Picture>(const Probe&)> draw = [sprite](const Probe&) {
        using M = vorn::Monoid<vorn::RenderM<vorn::Scene<Layer>>>;
        auto scene =
            M::combine(vorn::sceneAt(Layer::Base, 100, 50, sprite),
                       M::combine(vorn::sceneAt(Layer::Base, 64, 96,
                                                gfx::color(gfx::cyan, vorn::squareSolid(32))),
                                  vorn::sceneAt(Layer::Top, 200, 200,
                                                gfx::color(gfx::magenta, vorn::circleSolid(16)))));
        return vorn::mapRender([](const vorn::Scene<Layer>& s) { return vorn::renderScene(s); },
                               scene);
    };
    // Logs every event first; any Escape key event, whether down or up, closes the game, and every
    // other event leaves the state unchanged.
    std::function<vorn::EngineM<Probe, vorn::Unit>(const gfx::Event&)> handler =
        [](const gfx::Event& e) {
            say(describe(e));
            const auto* k = std::get_if<gfx::EventKey>(&e);
            if (k && k->key == gfx::Key{gfx::SpecialKey::Escape}) return vorn::closeGame<Probe>();
            return vorn::pure<Probe>(vorn::Unit{});
        };
    // Counts the keys in the input state that are currently Down; the float argument is not used.
    std::function<vorn::EngineM<Probe, vorn::Unit>(float, const vorn::InputState&)> step =
        [](float, const vorn::InputState& in) {
            long held = 0;
            for (const auto& [key, st] : in.keys)
                held += st == gfx::KeyState::Down;
            // The state action takes Probe by value and returns the changed copy, so the count
            // only advances through the state the engine passes back.
            return vorn::stateM<Probe>([held](Probe p) {
                ++p.steps;
                say("step " + std::to_string(p.steps) + " held " + std::to_string(held));
                return std::pair<vorn::Unit, Probe>{vorn::Unit{}, p};
            });
        };

    // Probe{} starts the step count at 0; the engine calls draw, handler and step with the state
    // it holds.
    vorn::engine<Probe>("Untitled Vorn (Gravenmoor)", {640, 480}, {0, 0}, gfx::black, 60, Probe{},
                        draw, handler, step);
}
