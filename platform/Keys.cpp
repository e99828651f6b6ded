/*
 * Turns the window's raw input into facility events. The caller pushes RawInput into InputQueue;
 * drain pops it in order, key handles presses, releases and repeats, and sync ends held keys the
 * server no longer has down. HeldKeys remembers per keycode whether it is down, what its press
 * reported and in what order, so releases report what presses did. key and sync both look ahead
 * into the queue, and the InputSource calls they make may push more input onto it before
 * returning.
 */
#include "Keys.hpp"

#include <algorithm>

namespace gfx {

Key keyFromChar(unsigned char c) {
    switch (c) {
    case 27:
        return SpecialKey::Escape;
    case 32:
        return SpecialKey::Space;
    // Only carriage return maps to Enter; line feed (10) and backspace (8) come out as CharKeys.
    case 13:
        return SpecialKey::Enter;
    case 9:
        return SpecialKey::Tab;
    case 127:
        return SpecialKey::Delete;
    default:
        return CharKey{static_cast<char>(c)};
    }
}

// F keys are consecutive keysyms onto consecutive enum members: 0xffc0 is F1 plus 2, F3.
std::optional<SpecialKey> specialFromKeysym(std::uint32_t k) {
    if (k >= 0xffbe && k <= 0xffc9) // F1 to F12
        return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) +
                                       static_cast<int>(k - 0xffbe));
    switch (k) {
    case 0xff51: // Left
    case 0xff96: // KP_Left
        return SpecialKey::Left;
    case 0xff52: // Up
    case 0xff97:
        return SpecialKey::Up;
    case 0xff53: // Right
    case 0xff98:
        return SpecialKey::Right;
    case 0xff54: // Down
    case 0xff99:
        return SpecialKey::Down;
    case 0xff55: // Prior
    case 0xff9a:
        return SpecialKey::PageUp;
    case 0xff56: // Next
    case 0xff9b:
        return SpecialKey::PageDown;
    case 0xff50: // Home
    case 0xff95:
        return SpecialKey::Home;
    case 0xff57: // End
    case 0xff9c:
        return SpecialKey::End;
    case 0xff63: // Insert
    case 0xff9e:
        return SpecialKey::Insert;
    case 0xff7f:
        return SpecialKey::NumLock;
    case 0xff9f: // KP_Delete
        return SpecialKey::Delete;
    case 0xffe1:
        return SpecialKey::ShiftL;
    case 0xffe2:
        return SpecialKey::ShiftR;
    case 0xffe3:
        return SpecialKey::CtrlL;
    case 0xffe4:
        return SpecialKey::CtrlR;
    case 0xffe9:
        return SpecialKey::AltL;
    case 0xffea:
        return SpecialKey::AltR;
    default:
        return std::nullopt;
    }
}

// Called with X's button less one: X button 5 gives 4, WheelDown; X button 8 gives 7 and X button
// 0 gives -1, both Additional.
MouseButton keyFromMouse(int b) {
    switch (b) {
    case 0:
        return MouseButton::Left;
    case 1:
        return MouseButton::Middle;
    case 2:
        return MouseButton::Right;
    case 3:
        return MouseButton::WheelUp;
    case 4:
        return MouseButton::WheelDown;
    default:
        return MouseButton::Additional;
    }
}

Modifiers modifiersFromState(unsigned state) {
    constexpr unsigned shift = 1, lock = 2, control = 4, mod1 = 8; // X's masks
    // State 5 (Shift and Control) gives shift and ctrl; Caps Lock alone (2) also counts as shift.
    return {(state & (shift | lock)) != 0, (state & control) != 0, (state & mod1) != 0};
}

void HeldKeys::press(unsigned keycode, std::optional<Key> reported) {
    // Keycodes from 256 up are never held, so their release falls back to a fresh lookup.
    if (keycode >= 256) return;
    Held& h = keys_[keycode];
    if (!h.down) ++count_;
    h = {true, std::move(reported), ++presses_};
}

std::optional<std::optional<Key>> HeldKeys::release(unsigned keycode) {
    if (!down(keycode)) return std::nullopt;
    Held& h = keys_[keycode];
    h.down = false;
    --count_;
    return std::move(h.key);
}

std::vector<Key> HeldKeys::reconcile(const std::bitset<256>& down) {
    std::vector<std::pair<std::uint64_t, unsigned>> up;
    for (unsigned k = 0; k < 256 && up.size() < count_; ++k)
        if (keys_[k].down && !down[k]) up.emplace_back(keys_[k].order, k);
    std::sort(up.begin(), up.end());
    std::vector<Key> released;
    for (auto [order, k] : up)
        if (auto key = *release(k)) released.push_back(*key);
    return released;
}

// Uses the last reported size: in an 800x600 window, (0, 0) becomes (-400, 300) and (400, 300)
// becomes (0, 0).
std::pair<float, float> InputQueue::pointer() const {
    return {static_cast<float>(pointerX_) - static_cast<float>(width_) / 2,
            static_cast<float>(height_) / 2 - static_cast<float>(pointerY_)};
}

std::pair<float, float> InputQueue::pointerAt(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    return pointer();
}

void InputQueue::drain(const InputSource& source, const std::function<void(const Event&)>& send) {
    while (!queue_.empty()) {
        // Popped before handling, because key may pop the press that follows and the source calls
        // may push input, which this loop then reaches.
        RawInput in = std::move(queue_.front());
        queue_.pop_front();
        if (const auto* k = std::get_if<RawKey>(&in)) {
            key(*k, source, send);
        } else if (const auto* b = std::get_if<RawButton>(&in)) {
            auto [px, py] = pointerAt(b->x, b->y);
            send(EventKey{keyFromMouse(static_cast<int>(b->button) - 1),
                          b->press ? KeyState::Down : KeyState::Up, modifiersFromState(b->state),
                          px, py});
        } else if (const auto* m = std::get_if<RawMotion>(&in)) {
            auto [px, py] = pointerAt(m->x, m->y);
            send(EventMotion{px, py});
        } else if (const auto* r = std::get_if<RawResize>(&in)) {
            // Taken even when the event is suppressed, so pointer conversions follow the size; the
            // first resize is always sent.
            width_ = r->width;
            height_ = r->height;
            std::pair<int, int> size{r->width, r->height};
            if (reportedSize_ == size) continue; // the server's and GLUT's word for one change
            reportedSize_ = size;
            send(EventResize{r->width, r->height});
        } else {
            if (const auto* f = std::get_if<RawFocus>(&in))
                focused_ = f->in && !f->viaPointer;
            else if (const auto* map = std::get_if<RawMap>(&in))
                mapped_ = map->mapped;
            // Whenever a focus or map change leaves the window holding the keyboard, keys let go
            // meanwhile are ended.
            if (!away()) sync(source, send);
        }
    }
}

void InputQueue::setWindowState(bool focused, bool mapped) {
    focused_ = focused;
    mapped_ = mapped;
}

void InputQueue::poll(const InputSource& source, const std::function<void(const Event&)>& send) {
    drain(source, send);
    // The first drain brings the held keys up to date before the server is asked; the second hands
    // on input that arrived while asking.
    sync(source, send);
    drain(source, send);
}

void InputQueue::key(const RawKey& k, const InputSource& source,
                     const std::function<void(const Event&)>& send) {
    auto [px, py] = pointerAt(k.x, k.y);
    if (k.press) {
        if (held_.down(k.keycode)) return; // auto-repeat
        auto reported = source.lookup(k);
        // Held even when lookup gives nothing, so its release stays silent rather than being
        // looked up again.
        held_.press(k.keycode, reported);
        if (reported)
            send(EventKey{*reported, KeyState::Down, modifiersFromState(k.state), px, py});
        return;
    }
    if (!detectableRepeat_ && held_.down(k.keycode)) {
        // The server sends a repeat as a release and a press at the same moment, together.
        if (queue_.empty()) source.readSent();
        const auto* next = queue_.empty() ? nullptr : std::get_if<RawKey>(&queue_.front());
        // A matching press makes this a repeat: both halves are dropped and the key stays held;
        // anything else is a real release.
        if (next && next->press && next->keycode == k.keycode && next->time == k.time) {
            queue_.pop_front();
            return;
        }
    }
    std::optional<Key> reported;
    if (auto pressed = held_.release(k.keycode))
        reported = *pressed;
    else
        reported = source.lookup(k); // pressed while another window had the focus
    // A keycode not held sends an Up with no Down before it; a held one whose press reported
    // nothing sends nothing.
    if (reported) send(EventKey{*reported, KeyState::Up, modifiersFromState(k.state), px, py});
}

void InputQueue::sync(const InputSource& source, const std::function<void(const Event&)>& send) {
    if (!held_.any()) return;
    auto down = source.keysDown();
    if (!down) return;
    // The server answered after the events still queued: the first of them for a keycode tells
    // whether it was down at this point of the input.
    std::bitset<256> seen;
    for (const auto& in : queue_) {
        const auto* k = std::get_if<RawKey>(&in);
        if (!k || k->keycode >= 256 || seen[k->keycode]) continue;
        seen.set(k->keycode);
        // Example: A is held, the server says up, and the queue holds a press of A. A was up
        // before that press, so it is ended now and the press later comes as a fresh Down; a
        // queued release first would keep A held until drained.
        down->set(k->keycode, !k->press);
    }
    auto [px, py] = pointer();
    for (const Key& key : held_.reconcile(*down))
        send(EventKey{key, KeyState::Up, Modifiers{}, px, py});
}

} // namespace gfx
