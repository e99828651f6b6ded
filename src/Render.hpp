#pragma once

#include "Grid.hpp"
#include "Picture.hpp"

#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The size of the drawing area in pixels; built once by the engine.
struct Context {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const Context&, const Context&) = default;
};

// A draw-order key: the layer decides first, the rank (a pixel row) only within a layer.
// A NaN rank sorts after every number and equal to another NaN, so a scene's map stays a
// strict weak ordering whatever ranks it is given.
template <class L> struct Priority {
    L layer{};
    float rank = 0.0f;

    friend bool operator==(const Priority& a, const Priority& b) {
        return a.layer == b.layer && compareRanks(a.rank, b.rank) == 0;
    }
    friend std::weak_ordering operator<=>(const Priority& a, const Priority& b) {
        if (a.layer < b.layer) return std::weak_ordering::less;
        if (b.layer < a.layer) return std::weak_ordering::greater;
        return compareRanks(a.rank, b.rank);
    }

private:
    static std::weak_ordering compareRanks(float a, float b) {
        bool aNan = std::isnan(a), bNan = std::isnan(b);
        if (aNan && bNan) return std::weak_ordering::equivalent;
        if (aNan) return std::weak_ordering::greater;
        if (bNan) return std::weak_ordering::less;
        if (a < b) return std::weak_ordering::less;
        if (a == b) return std::weak_ordering::equivalent;
        return std::weak_ordering::greater;
    }
};

// Pictures keyed by draw order, at most one per key.
template <class L> struct Scene {
    std::map<Priority<L>, gfx::Picture> pictures;
    friend bool operator==(const Scene&, const Scene&) = default;
};

// Union of two scenes; where both hold a key, the left picture is drawn first, underneath.
// The smaller side is merged into the larger, so folding many small scenes into one big one
// (a frame does it for every cell) stays linear.
template <class L> Scene<L> combine(Scene<L> a, Scene<L> b) {
    if (a.pictures.size() >= b.pictures.size()) {
        for (auto& [k, p] : b.pictures) {
            auto [it, fresh] = a.pictures.try_emplace(k, p);
            if (!fresh) it->second = gfx::group2(std::move(it->second), std::move(p));
        }
        return a;
    }
    for (auto& [k, p] : a.pictures) {
        auto [it, fresh] = b.pictures.try_emplace(k, p);
        if (!fresh) it->second = gfx::group2(std::move(p), std::move(it->second));
    }
    return b;
}

template <class L> struct Monoid<Scene<L>> {
    static Scene<L> empty() { return {}; }
    static Scene<L> combine(Scene<L> a, Scene<L> b) {
        return vorn::combine(std::move(a), std::move(b));
    }
};

// s1 <> (s2 <> (... <> sn)); one scene yields itself.
template <class L> Scene<L> sconcat(const std::vector<Scene<L>>& scenes) {
    Scene<L> acc = scenes.back();
    for (auto i = scenes.size() - 1; i-- > 0;)
        acc = combine(scenes[i], std::move(acc));
    return acc;
}
// s1 <> (s2 <> (... (sn <> empty))); no scenes yield the empty scene.
template <class L> Scene<L> mconcat(const std::vector<Scene<L>>& scenes) {
    Scene<L> acc;
    for (auto i = scenes.size(); i-- > 0;)
        acc = combine(scenes[i], std::move(acc));
    return acc;
}
// s combined with itself n times, by repeated doubling; n must be at least 1.
template <class L> Scene<L> stimes(std::int64_t n, const Scene<L>& s) {
    if (n < 1) fatal("stimes: positive multiplier expected");
    Scene<L> result;
    bool have = false;
    Scene<L> power = s;
    while (true) {
        if (n & 1) {
            result = have ? combine(std::move(result), power) : power;
            have = true;
        }
        n >>= 1;
        if (n == 0) break;
        power = combine(power, power);
    }
    return result;
}

// A drawing computation: given the Context, yields a T.
template <class T> struct RenderT {
    std::function<T(const Context&)> unRenderT;
    T operator()(const Context& c) const { return unRenderT(c); }
};
template <class T> using RenderM = RenderT<T>;

template <class T> T runRenderM(const Context& c, const RenderM<T>& m) {
    return m.unRenderT(c);
}
template <class T> T runRenderT(const Context& c, const RenderT<T>& m) {
    return m.unRenderT(c);
}

template <class T> RenderM<T> pureRender(T value) {
    return {[value = std::move(value)](const Context&) { return value; }};
}
template <class T, class F> auto mapRender(F f, RenderM<T> m) {
    using U = std::invoke_result_t<F, T>;
    return RenderM<U>{[f = std::move(f), m = std::move(m)](const Context& c) { return f(m(c)); }};
}

// Both computations see the same Context; the first one's result goes on the left.
template <class T> struct Monoid<RenderM<T>> {
    static RenderM<T> empty() { return pureRender(Monoid<T>::empty()); }
    static RenderM<T> combine(RenderM<T> a, RenderM<T> b) {
        return {[a = std::move(a), b = std::move(b)](const Context& c) {
            return Monoid<T>::combine(a(c), b(c));
        }};
    }
};

// Places a picture whose top-left corner is its origin at window pixel (x, y) (y downwards)
// and ranks it by y.
template <class L, class N> RenderM<Scene<L>> sceneAt(L layer, N x, N y, gfx::Picture p) {
    return {[=](const Context& c) {
        auto xf = static_cast<float>(x);
        auto yf = static_cast<float>(y);
        auto w = static_cast<float>(c.width);
        auto h = static_cast<float>(c.height);
        float dx = xf + ((-w) / 2);
        float dy = h / 2 - yf;
        Scene<L> s;
        s.pictures.emplace(Priority<L>{layer, yf}, gfx::translate(dx, dy, p));
        return s;
    }};
}

// The translation of sceneAt without a scene.
template <class N> RenderM<gfx::Picture> renderAt(N x, N y, gfx::Picture p) {
    return {[=](const Context& c) {
        auto xf = static_cast<float>(x);
        auto yf = static_cast<float>(y);
        auto w = static_cast<float>(c.width);
        auto h = static_cast<float>(c.height);
        return gfx::translate(xf + ((-w) / 2), h / 2 - yf, p);
    }};
}

template <class L> Scene<L> mkScene(L layer, float rank, gfx::Picture p) {
    Scene<L> s;
    s.pictures.emplace(Priority<L>{layer, rank}, std::move(p));
    return s;
}
template <class L> Scene<L> mkScenePrime(Priority<L> key, gfx::Picture p) {
    Scene<L> s;
    s.pictures.emplace(key, std::move(p));
    return s;
}

// Flattens a scene into one group, in ascending key order.
template <class L> gfx::Picture renderScene(const Scene<L>& s) {
    std::vector<gfx::Picture> ps;
    ps.reserve(s.pictures.size());
    for (const auto& [k, p] : s.pictures)
        ps.push_back(p);
    return gfx::pictures(std::move(ps));
}

// Shapes moved so that their top-left corner sits at their origin.
gfx::Picture circle(float r);
gfx::Picture thickCircle(float a, float b);
gfx::Picture circleSolid(float r);
gfx::Picture rectangleWire(float w, float h);
gfx::Picture rectangleSolid(float w, float h);
gfx::Picture squareWire(float s);
gfx::Picture squareSolid(float s);

// Reads a PNG into a bitmap whose top-left corner is its origin. A file that cannot be read or
// decoded ends the program with "Unable to find file: <path>".
gfx::Picture loadPng(const std::string& path);

} // namespace vorn
