#pragma once

#include "Input.hpp"
#include "Render.hpp"
#include "Window.hpp"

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
    return {[message](S) -> std::pair<A, S> {
        throw std::runtime_error("user error (" + message + ")");
    }};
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
// the action does not run, the state stays, and the result is empty. The content is moved out
// (the state is rebuilt around the result anyway), so the part stays uniquely owned and its
// rvalue writes happen in place.
template <class Alt, class S, class P, class A, class Get, class Wrap>
EngineM<S, std::optional<A>> zoomVariant(Get get, Wrap wrap, EngineM<P, A> m) {
    return {[=](S s) -> std::pair<std::optional<A>, S> {
        Alt* alt = std::get_if<Alt>(&s);
        if (!alt) return {std::nullopt, std::move(s)};
        auto [a, p] = m(get(std::move(*alt)));
        return {std::optional<A>(std::move(a)), S{wrap(std::move(p))}};
    }};
}

// The three callbacks of the loop, kept apart from the window so that they can be tested.

// An event updates the input state, then the handler runs on the world alone.
template <class W>
Engine<W> engineEvent(const std::function<EngineM<W, Unit>(const gfx::Event&)>& handler,
                      const gfx::Event& e, Engine<W> s) {
    InputState input = stepInputState(e, std::move(s.inputState));
    W world = handler(e)(std::move(s.world)).second;
    return Engine<W>{std::move(world), std::move(input)};
}

// A step sees the input state but never changes it.
template <class W>
Engine<W> engineStep(const std::function<EngineM<W, Unit>(float, const InputState&)>& step,
                     float elapsed, Engine<W> s) {
    auto action = step(elapsed, s.inputState);
    W world = action(std::move(s.world)).second;
    return Engine<W>{std::move(world), std::move(s.inputState)};
}

template <class W>
gfx::Picture engineDraw(const std::function<RenderM<gfx::Picture>(const W&)>& draw,
                        const Context& context, const Engine<W>& s) {
    return runRenderM(context, draw(s.world));
}

// Hands the game to the window's loop; returns never. The Context is fixed here from the
// window size: a resize of the window does not change what the game draws against.
template <class W>
[[noreturn]] void engine(std::string title, std::pair<int, int> size, std::pair<int, int> position,
                         gfx::Color background, int stepsPerSecond, W initial,
                         std::function<RenderM<gfx::Picture>(const W&)> draw,
                         std::function<EngineM<W, Unit>(const gfx::Event&)> handler,
                         std::function<EngineM<W, Unit>(float, const InputState&)> step) {
    const Context context{size.first, size.second};
    gfx::playIO<Engine<W>>(
        gfx::Display{std::move(title), size, position}, background, stepsPerSecond,
        Engine<W>{std::move(initial), initialInputState},
        [context, draw](const Engine<W>& s) { return engineDraw(draw, context, s); },
        [handler](const gfx::Event& e, Engine<W> s) {
            return engineEvent(handler, e, std::move(s));
        },
        [step](float elapsed, Engine<W> s) { return engineStep(step, elapsed, std::move(s)); },
        false);
}

} // namespace vorn
