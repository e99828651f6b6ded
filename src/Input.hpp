#pragma once

#include "../platform/Event.hpp"

#include <map>
#include <utility>

namespace vorn {

// What the keyboard and pointer have said so far. Only character keys are kept; an entry is
// never removed, so it always holds the last state reported for that key.
struct InputState {
    std::pair<float, float> mouseLoc{0.0f, 0.0f};
    std::map<gfx::Key, gfx::KeyState> keys;
    friend bool operator==(const InputState&, const InputState&) = default;
};

inline const InputState initialInputState{};

InputState stepInputState(const gfx::Event& e, InputState s);

// Whether a character key's last reported state is pressed.
bool keyHeld(const InputState& s, char c);

} // namespace vorn
