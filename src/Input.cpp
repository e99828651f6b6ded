/*
 * Folds platform events into the remembered keyboard and pointer state, and tells whether a
 * character key was last reported pressed.
 */
#include "Input.hpp"

namespace vorn {

InputState stepInputState(const gfx::Event& e, InputState s) {
    if (const auto* k = std::get_if<gfx::EventKey>(&e)) {
        // Key events for any other kind of key are dropped.
        if (std::holds_alternative<gfx::CharKey>(k->key)) s.keys.insert_or_assign(k->key, k->state);
    } else if (const auto* m = std::get_if<gfx::EventMotion>(&e)) {
        s.mouseLoc = {m->x, m->y};
    }
    return s;
}

bool keyHeld(const InputState& s, char c) {
    auto it = s.keys.find(gfx::Key{gfx::CharKey{c}});
    return it != s.keys.end() && it->second == gfx::KeyState::Down;
}

} // namespace vorn
