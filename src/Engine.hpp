#pragma once

#include "Input.hpp"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace vorn {

using Unit = std::monostate;

// The loop state between two callbacks.
template <class W> struct Engine {
    W world;
    InputState inputState;
    friend bool operator==(const Engine&, const Engine&) = default;
};

// A step that reads and replaces a state S, may act on the outside (print, end the program)
// and yields an A. Running it is applying unEngineM to a state.
template <class S, class A> struct EngineM {
    std::function<std::pair<A, S>(S)> unEngineM;

    std::pair<A, S> operator()(S s) const { return unEngineM(std::move(s)); }
};

template <class S, class A> std::pair<A, S> runEngineM(const EngineM<S, A>& m, S s) {
    return m.unEngineM(std::move(s));
}

template <class S, class A> EngineM<S, A> pure(A a) {
    return {[a = std::move(a)](S s) { return std::pair<A, S>{a, std::move(s)}; }};
}

// Runs m, then the action that f builds from m's result, on m's final state.
template <class S, class A, class F> auto bind(EngineM<S, A> m, F f) {
    using Next = std::invoke_result_t<F, A>;
    using B = decltype(std::declval<Next>()(std::declval<S>()).first);
    return EngineM<S, B>{[m = std::move(m), f = std::move(f)](S s) {
        auto [a, s1] = m(std::move(s));
        return f(std::move(a))(std::move(s1));
    }};
}

template <class S, class A, class F> auto fmap(F f, EngineM<S, A> m) {
    using B = std::invoke_result_t<F, A>;
    return EngineM<S, B>{[m = std::move(m), f = std::move(f)](S s) {
        auto [a, s1] = m(std::move(s));
        return std::pair<B, S>{f(std::move(a)), std::move(s1)};
    }};
}

// Sequence two actions, keeping the second result.
template <class S, class A, class B> EngineM<S, B> then(EngineM<S, A> m, EngineM<S, B> n) {
    return {[m = std::move(m), n = std::move(n)](S s) { return n(m(std::move(s)).second); }};
}

template <class S> EngineM<S, S> getState() {
    return {[](S s) { return std::pair<S, S>{s, s}; }};
}
template <class S> EngineM<S, Unit> putState(S next) {
    return {[next = std::move(next)](S) { return std::pair<Unit, S>{Unit{}, next}; }};
}
// Apply a function from state to (result, new state).
template <class S, class F> auto stateM(F f) {
    using R = std::invoke_result_t<F, S>;
    using A = typename R::first_type;
    return EngineM<S, A>{[f = std::move(f)](S s) { return f(std::move(s)); }};
}

template <class S, class A> EngineM<S, A> failE(std::string message) {
    return {[message](S) -> std::pair<A, S> { throw std::runtime_error("user error (" + message + ")"); }};
}

template <class S> EngineM<S, Unit> info(std::string message) {
    return {[message](S s) {
        std::cout << message << '\n';
        return std::pair<Unit, S>{Unit{}, std::move(s)};
    }};
}

// Ends the program with status 0; prints nothing.
template <class S> EngineM<S, Unit> closeGame() {
    return {[](S) -> std::pair<Unit, S> {
        std::fflush(stdout);
        std::exit(0);
    }};
}

// Runs an action on a part of the state reached through a field.
template <class S, class P, class A, class Get, class Set>
EngineM<S, A> zoomField(Get get, Set set, EngineM<P, A> m) {
    return {[=](S s) {
        auto [a, p] = m(get(s));
        return std::pair<A, S>{std::move(a), set(std::move(s), std::move(p))};
    }};
}

// Runs an action on the content of one alternative of a variant state. Another alternative:
// the action does not run, the state stays, and the result is empty.
template <class Alt, class S, class P, class A, class Get, class Wrap>
EngineM<S, std::optional<A>> zoomVariant(Get get, Wrap wrap, EngineM<P, A> m) {
    return {[=](S s) -> std::pair<std::optional<A>, S> {
        const Alt* alt = std::get_if<Alt>(&s);
        if (!alt) return {std::nullopt, std::move(s)};
        auto [a, p] = m(get(*alt));
        return {std::optional<A>(std::move(a)), S{wrap(std::move(p))}};
    }};
}

} // namespace vorn
