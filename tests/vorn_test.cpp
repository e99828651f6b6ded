/*
 * Tests the general helpers the game builds on: a predicate-driven list cut, runs of grid cells,
 * ordered sets, optional and vector mapping, folds into a monoid, and engine steps that run on an
 * optional part of a larger state. Each test states a helper's result on ordinary, empty and edge
 * inputs, and for the engine steps also the state they leave behind and whether later steps run.
 */
#include "Vorn.hpp"

#include "Frame.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vorn;

namespace {

using Ints = std::vector<int>;

} // namespace

// takeUntil keeps elements while the predicate holds, then keeps the first failing one and stops;
// e.g. stop at 4 over {4, 4, 4} gives {4}.
TEST(Vorn, TakeUntilKeepsTheFirstFailingElement) {
    struct Case {
        int stopAt;
        Ints xs, want;
    };
    for (const auto& c : {
             Case{3, {1, 2, 3, 4}, {1, 2, 3}},
             Case{3, {1, 2}, {1, 2}},
             Case{1, {1, 2}, {1}},
             Case{4, {4, 4, 4}, {4}},
             Case{9, {}, {}},
         }) {
        std::vector<int> seen;
        // Records every element the predicate is given, so the test can see where takeUntil
        // stopped asking.
        auto goOn = [&](int x) {
            seen.push_back(x);
            return x != c.stopAt;
        };
        EXPECT_EQ(takeUntil(goOn, c.xs), c.want) << "stop at " << c.stopAt;
        // Each kept element is tested once, and nothing after the first failure.
        EXPECT_EQ(seen, c.want);
    }
}

TEST(Vorn, TakeUntilCutsAnArrowPathAtTheFirstWall) {
    // Ten cells rightward from (3, 9); the cut keeps (6, 9), the wall cell itself.
    auto path = v2xs(V2{3, 9}, 10);
    auto wall = [](V2 p) { return p.x == 6; };
    auto cut = takeUntil([&](V2 p) { return !wall(p); }, path);
    EXPECT_EQ(cut, (std::vector<V2>{{3, 9}, {4, 9}, {5, 9}, {6, 9}}));
}

// v2xs steps x up from the start and v2ys steps y up; a count of zero or less gives an empty run.
TEST(Vorn, CellRuns) {
    EXPECT_EQ(v2xs(V2{2, 5}, 3), (std::vector<V2>{{2, 5}, {3, 5}, {4, 5}}));
    EXPECT_EQ(v2ys(V2{2, 5}, 2), (std::vector<V2>{{2, 5}, {2, 6}}));
    EXPECT_EQ(v2xs(V2{-1, -1}, 1), (std::vector<V2>{{-1, -1}}));
    for (std::int64_t n : {0, -1, -100}) {
        EXPECT_TRUE(v2xs(V2{2, 5}, n).empty()) << n;
        EXPECT_TRUE(v2ys(V2{2, 5}, n).empty()) << n;
    }
}

TEST(Vorn, Sets) {
    auto s = setOf(std::vector<V2>{{1, 2}, {0, 5}, {1, 2}});
    // Duplicates are dropped and the elements come back sorted, x before y: (0,5) precedes (1,2).
    EXPECT_EQ(s.elems(), (std::vector<V2>{{0, 5}, {1, 2}}));
    EXPECT_EQ(setSing(V2{3, 3}).elems(), (std::vector<V2>{{3, 3}}));
    // Values that map together collapse, and the result is in order again.
    auto m = setMap([](int x) { return x / 2; }, setOf(Ints{5, 1, 4, 0}));
    EXPECT_EQ(m.elems(), (Ints{0, 2}));
    EXPECT_EQ(setMap([](V2 p) { return p.y; }, s).elems(), (std::vector<Coord>{2, 5}));
}

TEST(Vorn, OrFalse) {
    // Both a missing value and false count as false.
    EXPECT_FALSE(orFalse(std::nullopt));
    EXPECT_FALSE(orFalse(false));
    EXPECT_TRUE(orFalse(true));
}

// ffor maps inside an optional or a vector: nothing stays nothing and order is kept.
TEST(Vorn, FforKeepsTheShape) {
    auto twice = [](int x) { return std::to_string(2 * x); };
    EXPECT_EQ(ffor(std::optional<int>(), twice), std::nullopt);
    EXPECT_EQ(ffor(std::optional<int>(4), twice), "8");
    EXPECT_EQ(ffor(Ints{3, 1, 2}, twice), (std::vector<std::string>{"6", "2", "4"}));
    EXPECT_TRUE(ffor(Ints{}, twice).empty());
}

// foldFor maps each element to a monoid value and combines them left to right; an empty or missing
// input gives the monoid's empty value.
TEST(Vorn, FoldsCombineInOrder) {
    auto one = [](int x) { return Ints{x}; };
    EXPECT_EQ(foldFor(Ints{3, 1, 2}, one), (Ints{3, 1, 2}));
    EXPECT_EQ(foldFor(Ints{}, one), Ints{});
    EXPECT_EQ(foldFor(std::optional<int>(), one), Ints{});
    EXPECT_EQ(foldFor(std::optional<int>(7), one), Ints{7});

    // A combine that keeps the left value shows which element ends up leftmost.
    using M = FrameMap<std::string>;
    auto at1 = [](const std::string& s) { return M().setAt({1}, s); };
    // Both strings land on key 1, and the combined map keeps "first", so the leftmost element
    // wins.
    EXPECT_EQ(foldFor(std::vector<std::string>{"first", "second"}, at1).at({1}), "first");
}

namespace {
struct Bag {
    Ints field;
    std::optional<Ints> maybe;
    std::vector<Ints> many;
};
} // namespace

// foldOf applies the accessor and folds whatever it reaches: a missing optional gives empty, and
// the vector {3}, {}, {4, 5} gives {3, 4, 5}.
TEST(Vorn, FoldOfCombinesWhatTheAccessorReaches) {
    Bag b{{1, 2}, std::nullopt, {{3}, {}, {4, 5}}};
    EXPECT_EQ(foldOf(b, [](const Bag& x) { return x.maybe; }), Ints{});
    EXPECT_EQ(foldOf(b, [](const Bag& x) { return x.many; }), (Ints{3, 4, 5}));
    EXPECT_EQ(foldOf(b, [](const Bag& x) { return std::optional<Ints>(x.field); }), (Ints{1, 2}));
    EXPECT_EQ(foldOf(Bag{}, [](const Bag& x) { return x.many; }), Ints{});
    // A plain field reaches exactly one value.
    using M = FrameMap<int>;
    EXPECT_EQ(foldOf(5, [](int n) { return M().setAt({n}, n); }), M().setAt({5}, 5));
}

namespace {

struct Outer {
    std::optional<int> part;
    // Never touched by the steps; it shows whether the rest of the state survives.
    int steps = 0;
    friend bool operator==(const Outer&, const Outer&) = default;
};

// Getter and setter through which zoomMaybeT reads and writes the part.
auto getPart = [](const Outer& o) { return o.part; };
auto setPart = [](Outer o, int p) {
    o.part = p;
    return o;
};

// Doubles the part and yields what it was.
EngineM<int, int> doubling() {
    // The pair is (result, new state): result p, state 2p.
    return stateM<int>([](int p) { return std::pair<int, int>{p, 2 * p}; });
}

} // namespace

// The inner step runs on the part when it is present and the result is written back; when absent
// it returns nullopt and leaves the whole state as it was.
TEST(Vorn, ZoomMaybeTRunsOnlyWhenThePartIsThere) {
    auto step = zoomMaybeT<Outer>(getPart, setPart, doubling());

    auto [a, s] = runEngineM(step, Outer{21, 0});
    EXPECT_EQ(a, 21);
    EXPECT_EQ(s, (Outer{42, 0}));

    auto [none, same] = runEngineM(step, Outer{std::nullopt, 3});
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(same, (Outer{std::nullopt, 3}));
}

TEST(Vorn, AMissingResultEndsTheSequence) {
    auto step = zoomMaybeT<Outer>(getPart, setPart, doubling());
    bool ranAfter = false;
    // bindMaybe runs the continuation only when the first step yields a value.
    auto both = bindMaybe(step, [&](int first) {
        ranAfter = true;
        auto addFirst = [first](std::optional<int> second) -> std::optional<int> {
            if (!second) return std::nullopt;
            return *second + first;
        };
        return fmap(addFirst, step);
    });

    // Trace: part 1 yields first = 1 and becomes 2; the second step yields 2 and leaves 4; sum is
    // 1 + 2 = 3.
    auto [sum, s] = runEngineM(both, Outer{1, 0});
    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(sum, 3); // 1, then 2
    EXPECT_EQ(s.part, 4);

    ranAfter = false;
    auto [nothing, t] = runEngineM(both, Outer{std::nullopt, 0});
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(nothing, std::nullopt);
    EXPECT_EQ(t, (Outer{std::nullopt, 0}));
}
