/*
 * Tests Frame, a signed 64-bit tick count with wrapping arithmetic, and FrameMap, a map from
 * frames to values. Updates such as setAt, modifyAt, setIx and combine return new maps and leave
 * the receiver as it was, though a write through an rvalue may reuse storage that no copy shares.
 * The ix functions read and change only keys already present, while the at functions can also
 * insert and delete.
 */
#include "Frame.hpp"
#include "Grid.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

using namespace vorn;

namespace {

using Map = FrameMap<std::string>;

// Lets cases be written as std::map literals with plain int64 keys.
Map mapOf(std::map<std::int64_t, std::string> m) {
    return Map::fromFrames(std::move(m));
}

} // namespace

TEST(Frame, ArithmeticAndOrderAreTheIntegers) {
    EXPECT_EQ(Frame{7} + Frame{3}, Frame{10});
    EXPECT_EQ(Frame{7} - Frame{9}, Frame{-2});
    EXPECT_EQ(Frame{7} / Frame{2}, Frame{3});
    // Division truncates toward zero, so -7 / 2 is -3, not -4.
    EXPECT_EQ(Frame{-7} / Frame{2}, Frame{-3});
    EXPECT_EQ(Frame{4} * Frame{5}, Frame{20});
    EXPECT_EQ(Frame{0}.succ(), Frame{1});
    EXPECT_EQ(Frame{0}.pred(), Frame{-1});
    EXPECT_LT(Frame{-1}, Frame{0});
}

TEST(Frame, ArithmeticWrapsAtTheEndsOfTheRange) {
    const Frame lo = std::numeric_limits<Frame>::min();
    const Frame hi = std::numeric_limits<Frame>::max();
    EXPECT_EQ(lo.unFrame, INT64_MIN);
    EXPECT_EQ(hi.unFrame, INT64_MAX);
    struct Case {
        const char* what;
        Frame got, want;
    };
    for (auto [what, got, want] : {
             // Every case expects the result modulo 2^64: max * 2 is 2^64 - 2, which reads as -2,
             // and negating min by subtraction, multiplication or division gives min back.
             Case{"max + 1", hi + Frame{1}, lo},
             Case{"min - 1", lo - Frame{1}, hi},
             Case{"0 - min", Frame{0} - lo, lo},
             Case{"max * 2", hi * Frame{2}, Frame{-2}},
             Case{"min * -1", lo * Frame{-1}, lo},
             Case{"min / -1", lo / Frame{-1}, lo},
             Case{"succ max", hi.succ(), lo},
             Case{"pred min", lo.pred(), hi},
         })
        EXPECT_EQ(got, want) << what << ": got " << got.unFrame;
}

TEST(FrameMap, AtReadsInsertsReplacesAndDeletes) {
    Map m;
    EXPECT_EQ(m.at({5}), std::nullopt);
    auto m1 = m.setAt({5}, "a");
    EXPECT_EQ(m1.at({5}), "a");
    EXPECT_EQ(m.at({5}), std::nullopt); // the map given is untouched

    auto m2 = m1.setAt({5}, "b");
    EXPECT_EQ(m2.at({5}), "b");
    EXPECT_EQ(m2.size(), 1u);
    EXPECT_EQ(m1.at({5}), "a");

    // Setting an empty value deletes the key; deleting an absent key gives an equal map.
    EXPECT_EQ(m2.setAt({5}, std::nullopt), Map());
    EXPECT_EQ(m2.setAt({6}, std::nullopt), m2);

    // Modify sees the optional entry and may create or remove it.
    auto grow = [](std::optional<std::string> v) -> std::optional<std::string> {
        // v is empty for a missing key, so the new entry at 9 is just "+".
        return v.value_or("") + "+";
    };
    EXPECT_EQ(m2.modifyAt({5}, grow).at({5}), "b+");
    EXPECT_EQ(m2.modifyAt({9}, grow).at({9}), "+");
    auto drop = [](std::optional<std::string>) -> std::optional<std::string> { return {}; };
    EXPECT_EQ(m2.modifyAt({5}, drop), Map());
}

TEST(FrameMap, ZeroAndNegativeTicksAreOrdinaryKeys) {
    auto m = Map().setAt({0}, "zero").setAt({-3}, "neg").setAt({INT64_MIN}, "min");
    EXPECT_EQ(m.at({0}), "zero");
    EXPECT_EQ(m.at({-3}), "neg");
    EXPECT_EQ(m.at({INT64_MIN}), "min");
    // frames() exposes the entries as a std::map ordered by key, INT64_MIN first.
    EXPECT_EQ(m.frames(), (Map::Map{{INT64_MIN, "min"}, {-3, "neg"}, {0, "zero"}}));
}

TEST(FrameMap, IxOnlyTouchesExistingEntries) {
    auto m = mapOf({{1, "a"}});
    EXPECT_EQ(m.ix({1}), "a");
    EXPECT_EQ(m.ix({2}), std::nullopt);
    // Unlike setAt, setIx on a missing key leaves the map equal.
    EXPECT_EQ(m.setIx({2}, "z"), m);
    EXPECT_EQ(m.setIx({1}, "z"), mapOf({{1, "z"}}));
    bool called = false;
    EXPECT_EQ(m.modifyIx({2}, [&](std::string s) { return called = true, s; }), m);
    EXPECT_FALSE(called);
    EXPECT_EQ(m.modifyIx({1}, [](std::string s) { return s + s; }), mapOf({{1, "aa"}}));
}

TEST(FrameMap, CombineKeepsTheLeftValue) {
    struct Case {
        std::map<std::int64_t, std::string> left, right, want;
    };
    for (const auto& c : {
             // Keys on both sides take the left value: key 2 gives "b" in the first case and "c"
             // in the second.
             Case{{{1, "a"}, {2, "b"}}, {{2, "c"}, {3, "d"}}, {{1, "a"}, {2, "b"}, {3, "d"}}},
             Case{{{2, "c"}, {3, "d"}}, {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "c"}, {3, "d"}}},
             Case{{}, {{4, "x"}}, {{4, "x"}}},
             Case{{{4, "x"}}, {}, {{4, "x"}}},
         }) {
        EXPECT_EQ(combine(mapOf(c.left), mapOf(c.right)).frames(), c.want);
        EXPECT_EQ(Monoid<Map>::combine(mapOf(c.left), mapOf(c.right)).frames(), c.want);
    }
    EXPECT_EQ(Map::empty().size(), 0u);
}

TEST(FrameMap, MapValuesKeepsTheKeys) {
    auto m = mapOf({{-1, "ab"}, {4, "cde"}});
    // The value type may change: the strings become their sizes, 2 and 3, under the same keys.
    auto lens = m.mapValues([](const std::string& s) { return s.size(); });
    EXPECT_EQ(lens.frames(), (FrameMap<std::size_t>::Map{{-1, 2}, {4, 3}}));
}

TEST(FrameMap, RecordingInPlaceNeverShowsThroughACopy) {
    // Recording writes into an rvalue; a copy taken earlier must keep its own entries.
    auto m = Map().setAt({0}, "a");
    auto kept = m;
    auto grown = std::move(m).setAt({1}, "b");
    EXPECT_EQ(kept, mapOf({{0, "a"}}));
    EXPECT_EQ(grown, mapOf({{0, "a"}, {1, "b"}}));
    // kept shares m's entries, so writing through the moved m must not touch them and grown gets
    // storage of its own.
    EXPECT_NE(kept.storage(), grown.storage());

    // With no other owner the write reuses the storage.
    const void* before = grown.storage();
    auto again = std::move(grown).setAt({2}, "c");
    EXPECT_EQ(again.storage(), before);
}
