#pragma once

#include "Wrap.hpp"

#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vorn {

// A whole number of ticks; the game never counts time in anything finer. Arithmetic wraps at
// the ends of the range.
struct Frame {
    std::int64_t unFrame = 0;

    friend constexpr auto operator<=>(Frame, Frame) = default;
    friend constexpr Frame operator+(Frame a, Frame b) { return {wrap::add(a.unFrame, b.unFrame)}; }
    friend constexpr Frame operator-(Frame a, Frame b) { return {wrap::sub(a.unFrame, b.unFrame)}; }
    friend constexpr Frame operator*(Frame a, Frame b) { return {wrap::mul(a.unFrame, b.unFrame)}; }
    friend constexpr Frame operator/(Frame a, Frame b) {
        return {wrap::quot(a.unFrame, b.unFrame)};
    }
    constexpr Frame succ() const { return {wrap::add(unFrame, 1)}; }
    constexpr Frame pred() const { return {wrap::sub(unFrame, 1)}; }
};

// A map from tick to value. The entries live in one shared, immutable std::map; a write makes a
// fresh copy unless this value is the only owner (an rvalue nobody else sees), in which case the
// copy would be unobservable and is skipped. That keeps recording one action per tick cheap.
template <class V> class FrameMap {
public:
    using Map = std::map<std::int64_t, V>;

    FrameMap() = default;
    explicit FrameMap(Map m) : m_(std::make_shared<Map>(std::move(m))) {}

    const Map& frames() const { return m_ ? *m_ : emptyMap(); }
    static FrameMap fromFrames(Map m) { return FrameMap(std::move(m)); }

    // Accessor `at`: read, set (present or absent) and modify the optional entry at k.
    std::optional<V> at(Frame k) const {
        if (!m_) return std::nullopt;
        auto it = m_->find(k.unFrame);
        if (it == m_->end()) return std::nullopt;
        return it->second;
    }
    FrameMap setAt(Frame k, std::optional<V> v) const& { return FrameMap(*this).setAt(k, std::move(v)); }
    FrameMap setAt(Frame k, std::optional<V> v) && {
        if (!v) {
            if (!m_ || !m_->count(k.unFrame)) return std::move(*this);
            own().erase(k.unFrame);
        } else {
            own().insert_or_assign(k.unFrame, std::move(*v));
        }
        return std::move(*this);
    }
    template <class F> FrameMap modifyAt(Frame k, F&& g) const { return setAt(k, g(at(k))); }

    // Accessor `ix`: only ever touches an entry that is already there.
    std::optional<V> ix(Frame k) const { return at(k); }
    FrameMap setIx(Frame k, V v) const {
        if (!at(k)) return *this;
        return setAt(k, std::move(v));
    }
    template <class F> FrameMap modifyIx(Frame k, F&& f) const {
        auto old = at(k);
        if (!old) return *this;
        return setAt(k, f(std::move(*old)));
    }

    // Union of keys; on a key held by both the left value wins.
    friend FrameMap combine(const FrameMap& a, const FrameMap& b) {
        Map out = a.frames();
        for (const auto& [k, v] : b.frames()) out.emplace(k, v);
        return FrameMap(std::move(out));
    }
    static FrameMap empty() { return {}; }

    template <class F> auto mapValues(F&& f) const {
        using W = std::decay_t<decltype(f(std::declval<const V&>()))>;
        typename FrameMap<W>::Map out;
        for (const auto& [k, v] : frames()) out.emplace_hint(out.end(), k, f(v));
        return FrameMap<W>(std::move(out));
    }

    std::size_t size() const { return m_ ? m_->size() : 0; }
    // The same underlying storage; lets tests and benchmarks observe sharing.
    const void* storage() const { return m_.get(); }

    friend bool operator==(const FrameMap& a, const FrameMap& b) {
        return a.m_ == b.m_ || a.frames() == b.frames();
    }

private:
    static const Map& emptyMap() {
        static const Map e;
        return e;
    }
    Map& own() {
        if (!m_) m_ = std::make_shared<Map>();
        else if (m_.use_count() > 1) m_ = std::make_shared<Map>(*m_);
        return *m_;
    }

    std::shared_ptr<Map> m_;
};

template <class M> struct Monoid;

namespace detail {
// Reaches the hidden-friend combine through argument-dependent lookup.
template <class V> FrameMap<V> combineFrameMaps(const FrameMap<V>& a, const FrameMap<V>& b) {
    return combine(a, b);
}
} // namespace detail

template <class V> struct Monoid<FrameMap<V>> {
    static FrameMap<V> empty() { return FrameMap<V>::empty(); }
    static FrameMap<V> combine(const FrameMap<V>& a, const FrameMap<V>& b) {
        return detail::combineFrameMaps(a, b);
    }
};

} // namespace vorn

template <> struct std::numeric_limits<vorn::Frame> : vorn::wrap::Limits<vorn::Frame> {};
