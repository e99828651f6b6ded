#pragma once

// Small helpers over sequences, sets, optionals and state steps that the rest of the game
// leans on. Everything here is generic; nothing knows about rooms or traps.

#include "Engine.hpp"
#include "Grid.hpp"
#include "Set.hpp"

#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

// The leading run of xs for which p holds, plus the first element for which it fails: p is the
// condition to go on. An arrow's path ends on the first cell that stops it, that cell included.
// p sees each element once, in order, and nothing after the first failure.
template <class P, std::ranges::input_range R> auto takeUntil(P&& p, R&& xs) {
    std::vector<std::ranges::range_value_t<R>> out;
    for (auto&& x : xs) {
        out.push_back(x);
        if (!p(out.back())) break;
    }
    return out;
}

// n cells going right from v, v included; empty when n <= 0. Any vector type with x and y
// members works.
template <class V> std::vector<V> v2xs(V v, std::int64_t n) {
    std::vector<V> out;
    for (std::int64_t i = 0; i < n; ++i)
        out.push_back(V{v.x + static_cast<decltype(v.x)>(i), v.y});
    return out;
}

// n cells going down from v, v included; empty when n <= 0.
template <class V> std::vector<V> v2ys(V v, std::int64_t n) {
    std::vector<V> out;
    for (std::int64_t i = 0; i < n; ++i)
        out.push_back(V{v.x, v.y + static_cast<decltype(v.y)>(i)});
    return out;
}

template <std::ranges::input_range R> auto setOf(R&& xs) {
    using T = std::ranges::range_value_t<R>;
    return Set<T>(std::vector<T>(std::ranges::begin(xs), std::ranges::end(xs)));
}

template <class T> Set<T> setSing(T x) {
    return Set<T>{std::move(x)};
}

// Values that f maps together collapse into one.
template <class F, class T> auto setMap(F&& f, const Set<T>& s) {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    std::vector<U> out;
    out.reserve(s.size());
    for (const T& x : s)
        out.push_back(f(x));
    return Set<U>(std::move(out));
}

inline bool orFalse(std::optional<bool> m) {
    return m.value_or(false);
}

// f applied to every element, keeping the shape of the container.
template <class T, class F> auto ffor(const std::optional<T>& m, F&& f) {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    if (!m) return std::optional<U>();
    return std::optional<U>(f(*m));
}
template <class T, class F> auto ffor(const std::vector<T>& xs, F&& f) {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    std::vector<U> out;
    out.reserve(xs.size());
    for (const T& x : xs)
        out.push_back(f(x));
    return out;
}

// combine(f(e1), combine(f(e2), ... combine(f(en), empty))): folded from the right, so the
// first element ends up leftmost even for a combine that is not commutative.
template <std::ranges::bidirectional_range C, class F> auto foldFor(const C& c, F&& f) {
    using M = std::decay_t<std::invoke_result_t<F&, std::ranges::range_reference_t<const C>>>;
    M acc = Monoid<M>::empty();
    for (auto it = std::ranges::end(c); it != std::ranges::begin(c);) {
        --it;
        acc = Monoid<M>::combine(f(*it), std::move(acc));
    }
    return acc;
}
template <class T, class F> auto foldFor(const std::optional<T>& m, F&& f) {
    using M = std::decay_t<std::invoke_result_t<F&, const T&>>;
    if (!m) return Monoid<M>::empty();
    return Monoid<M>::combine(f(*m), Monoid<M>::empty());
}

namespace detail {
template <class X> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
} // namespace detail

// `s ^+ o`: every value that the getter o reaches in s, combined in o's order. o may return a
// single value (a field), an optional (zero or one), or a sequence (each element in order).
template <class S, class O> auto foldOf(const S& s, O&& o) {
    decltype(auto) reached = o(s);
    using R = std::decay_t<decltype(reached)>;
    if constexpr (detail::IsOptional<R>::value || std::ranges::bidirectional_range<R>) {
        return foldFor(reached, [](const auto& x) { return x; });
    } else {
        return Monoid<R>::combine(R(reached), Monoid<R>::empty());
    }
}

// Runs m on the part of the state that get reaches, writing the new part back with set. When
// get reaches nothing, m does not run, the state stays as it was and the step yields nothing.
template <class S, class P, class A, class Get, class Put>
EngineM<S, std::optional<A>> zoomMaybeT(Get get, Put set, EngineM<P, A> m) {
    return {[=](S s) -> std::pair<std::optional<A>, S> {
        std::optional<P> part = get(s);
        if (!part) return {std::nullopt, std::move(s)};
        auto [a, p] = m(std::move(*part));
        return {std::optional<A>(std::move(a)), set(std::move(s), std::move(p))};
    }};
}

// Sequences steps that may yield nothing: once one yields nothing, the rest do not run.
template <class S, class A, class F> auto bindMaybe(EngineM<S, std::optional<A>> m, F f) {
    using Next = std::invoke_result_t<F, A>;
    using B = typename decltype(std::declval<Next>()(std::declval<S>()).first)::value_type;
    return EngineM<S, std::optional<B>>{
        [m = std::move(m), f = std::move(f)](S s) -> std::pair<std::optional<B>, S> {
            auto [a, s1] = m(std::move(s));
            if (!a) return {std::nullopt, std::move(s1)};
            return f(std::move(*a))(std::move(s1));
        }};
}

} // namespace vorn
