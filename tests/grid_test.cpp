/*
 * Checks the Grid container and its integer types Coord and V2. A Grid is a list of rows that may
 * differ in length, and a read outside the grid gives an empty optional. A write returns a new
 * grid that copies only the row written and shares the rest, while crops and pinches view the
 * source's cells without copying them. Coord wraps an int64 with wrap-around arithmetic and
 * conversions that are implicit only inwards from integers. A cut that falls outside the grid ends
 * the program with status 1 and a message naming start, length and size.
 */
#include "Grid.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

// A 20 by 12 grid whose every cell names its own position, so a misplaced read shows.
Grid<int> numbered(Coord w = 20, Coord h = 12) {
    // Cell (x, y) holds 100 * y + x, so (7, 3) reads 307 and the far corner (19, 11) reads 1119.
    std::vector<std::vector<int>> rows;
    for (Coord y = 0; y < h; ++y) {
        rows.emplace_back();
        for (Coord x = 0; x < w; ++x)
            rows.back().push_back(static_cast<int>(100 * y + x));
    }
    return gridOf(rows);
}

// rowIdentity gives the address of a row's first visible cell. Two grids sharing a row therefore
// compare equal here, and a crop starting two columns in shows as the source row's address plus 2.
const int* cellsOf(const Grid<int>& g, std::size_t y) {
    return static_cast<const int*>(g.rowIdentity(y));
}

} // namespace

// Order is x first, with y only breaking ties: {1, 9} comes before {2, 0}.
TEST(Grid, V2OrdersByXThenYAndAddsComponentwise) {
    EXPECT_LT((V2{1, 9}), (V2{2, 0}));
    EXPECT_LT((V2{-2, 7}), (V2{-1, 5}));
    EXPECT_LT((V2{-1, 5}), (V2{-1, 6}));
    EXPECT_EQ((V2{4, 4} + V2{1, -1}), (V2{5, 3}));
}

// Integers come in silently, so positions read V2{3, 11}; nothing else does, and nothing
// leaves without a cast.
static_assert(std::is_convertible_v<int, Coord> && std::is_convertible_v<std::size_t, Coord>);
// There is no implicit conversion from floating point or bool, and none out to int64 or float;
// those need static_cast, as the tests below use.
static_assert(!std::is_convertible_v<double, Coord> && !std::is_convertible_v<bool, Coord>);
static_assert(!std::is_convertible_v<Coord, std::int64_t> && !std::is_convertible_v<Coord, float>);
// Same size as an int64 and copied as plain bytes.
static_assert(sizeof(Coord) == sizeof(std::int64_t) && std::is_trivially_copyable_v<Coord>);

TEST(Coord, ArithmeticAndOrderAreTheIntegers) {
    struct Case {
        const char* what;
        Coord got, want;
    };
    // Division truncates towards zero and the remainder takes the dividend's sign, as for int64.
    for (auto [what, got, want] : {
             // Seven divided by two gives 3 with remainder 1 in size whatever the signs; only the
             // signs move, so -7 / 2 is -3 and -7 % 2 is -1.
             Case{"7 + -9", Coord{7} + -9, -2},
             Case{"3 - 11", Coord{3} - 11, -8},
             Case{"-4 * 5", Coord{-4} * 5, -20},
             Case{"-(-6)", -Coord{-6}, 6},
             Case{"-7 / 2", Coord{-7} / 2, -3},
             Case{"7 / -2", Coord{7} / -2, -3},
             Case{"-7 % 2", Coord{-7} % 2, -1},
             Case{"7 % -2", Coord{7} % -2, 1},
             Case{"succ -1", Coord{-1}.succ(), 0},
             Case{"pred 0", Coord{0}.pred(), -1},
         })
        EXPECT_EQ(got, want) << what;
    EXPECT_LT(Coord{-1}, 0);
    EXPECT_GT(Coord{2}, Coord{1});
    Coord c = 4;
    EXPECT_EQ(++c, 5);
    EXPECT_EQ(--c, 4);
}

TEST(Coord, ArithmeticWrapsAtTheEndsOfTheRange) {
    const Coord lo = std::numeric_limits<Coord>::min();
    const Coord hi = std::numeric_limits<Coord>::max();
    // The limits are exactly int64's own.
    EXPECT_EQ(static_cast<std::int64_t>(lo), INT64_MIN);
    EXPECT_EQ(static_cast<std::int64_t>(hi), INT64_MAX);
    EXPECT_EQ(std::numeric_limits<Coord>::lowest(), lo);
    struct Case {
        const char* what;
        Coord got, want;
    };
    for (auto [what, got, want] : {
             // Results are taken modulo 2^64: max * 2 is 2^64 - 2, which wraps to -2. min / -1,
             // undefined for a plain int64, comes back as min with remainder 0.
             Case{"max + 1", hi + 1, lo},
             Case{"min - 1", lo - 1, hi},
             Case{"1 - min", 1 - lo, lo + 1},
             Case{"-min", -lo, lo},
             Case{"max * 2", hi * 2, -2},
             Case{"min * -1", lo * -1, lo},
             Case{"min * min", lo * lo, 0},
             Case{"min / -1", lo / -1, lo},
             Case{"min % -1", lo % -1, 0},
             Case{"min / 1", lo / 1, lo},
             Case{"succ max", hi.succ(), lo},
             Case{"pred min", lo.pred(), hi},
         })
        EXPECT_EQ(got, want) << what;
    // Increment and decrement wrap the same way at the ends.
    Coord c = hi;
    EXPECT_EQ(++c, lo);
    EXPECT_EQ(--c, hi);
}

TEST(Coord, ConvertsLikeTheInt64) {
    // Past 2^24 a float no longer holds every integer; the rounding must be the int64's.
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{-352}, std::int64_t{16777217},
                           std::int64_t{-9007199254740993}, INT64_MAX, INT64_MIN}) {
        EXPECT_EQ(static_cast<float>(Coord{n}), static_cast<float>(n)) << n;
        EXPECT_EQ(static_cast<double>(Coord{n}), static_cast<double>(n)) << n;
        EXPECT_EQ(static_cast<std::int64_t>(Coord{n}), n);
    }
    // The largest uint64 is 2^64 - 1, which wraps to -1.
    EXPECT_EQ(Coord{std::numeric_limits<std::uint64_t>::max()}, -1);
    EXPECT_EQ(static_cast<std::size_t>(Coord{12}), 12u);
    std::ostringstream os;
    // Streams as the plain signed number.
    os << Coord{-42};
    EXPECT_EQ(os.str(), "-42");
}

TEST(Grid, FillClampsNegativeSizes) {
    struct Case {
        std::int64_t w, h;
        std::size_t rows, len;
    };
    // A negative height, like a zero one, keeps no rows whatever the width; a negative width gives
    // rows of length 0, the same as zero.
    for (auto c : {Case{20, 12, 12, 20}, Case{0, 5, 5, 0}, Case{5, 0, 0, 0}, Case{5, -3, 0, 0},
                   Case{-4, 2, 2, 0}}) {
        auto g = gridFill('x', c.w, c.h);
        ASSERT_EQ(g.rowCount(), c.rows) << c.w << "x" << c.h;
        for (std::size_t y = 0; y < g.rowCount(); ++y)
            EXPECT_EQ(g.rowLength(y), c.len);
    }
    EXPECT_EQ(gridFill('x', 3, 2).tiles(),
              (std::vector<std::vector<char>>{{'x', 'x', 'x'}, {'x', 'x', 'x'}}));
}

TEST(Grid, ReadsFollowTheBoundsRule) {
    auto g = numbered();
    struct Case {
        V2 p;
        std::optional<int> want;
    };
    // Each side is tried one cell past the edge and at the int64 extremes. The three read forms
    // ix, gix and gridGet must agree on every point.
    for (auto [p, want] :
         {Case{{-1, 0}, {}}, Case{{20, 0}, {}}, Case{{0, -1}, {}}, Case{{0, 12}, {}},
          Case{{19, 11}, 1119}, Case{{0, 0}, 0}, Case{{7, 3}, 307}, Case{{INT64_MAX, 0}, {}},
          Case{{INT64_MIN, 0}, {}}, Case{{0, INT64_MAX}, {}}, Case{{0, INT64_MIN}, {}}}) {
        EXPECT_EQ(g.ix(p), want) << p.x << "," << p.y;
        EXPECT_EQ(g.gix(p.x, p.y), want);
        EXPECT_EQ(gridGet(p, g), want);
    }
    // Each row has its own length.
    auto ragged = gridOf<char>({{'a', 'b', 'c'}, {'d'}});
    // Bounds are per row: x = 2 is inside row 0, whose length is 3, but x = 1 is outside row 1,
    // whose length is 1.
    EXPECT_EQ(ragged.ix({2, 0}), 'c');
    EXPECT_EQ(ragged.ix({1, 1}), std::nullopt);
    EXPECT_EQ(ragged.tiles(), (std::vector<std::vector<char>>{{'a', 'b', 'c'}, {'d'}}));
}

TEST(Grid, WriteChangesOneCellOfANewGrid) {
    auto g = gridFill(0, 20, 12);
    // setIx leaves g as it was and returns the changed copy, which is checked cell by cell.
    auto h = g.setIx({3, 4}, 7);
    for (Coord y = 0; y < 12; ++y)
        for (Coord x = 0; x < 20; ++x)
            EXPECT_EQ(h.ix({x, y}), (x == 3 && y == 4) ? 7 : 0) << x << "," << y;
    EXPECT_EQ(g.ix({3, 4}), 0);
    EXPECT_EQ(g, gridFill(0, 20, 12));

    EXPECT_EQ(g.modifyIx({3, 4}, [](int v) { return v + 5; }).ix({3, 4}), 5);
    // A write outside the grid gives back an equal grid, and modifyIx never calls its function for
    // such a cell.
    EXPECT_EQ(g.setIx({25, 2}, 7), g);
    bool called = false;
    EXPECT_EQ(g.modifyIx({0, 12}, [&](int v) { return called = true, v; }), g);
    EXPECT_FALSE(called);
}

TEST(Grid, WriteSharesEveryOtherRow) {
    auto g = numbered();
    // Only the written row 6 gets a new identity; the other eleven are the very rows of g.
    auto h = g.setIx({5, 6}, -1);
    for (std::size_t y = 0; y < 12; ++y) {
        if (y == 6)
            EXPECT_NE(h.rowIdentity(y), g.rowIdentity(y));
        else
            EXPECT_EQ(h.rowIdentity(y), g.rowIdentity(y)) << "row " << y;
    }
    // gridFill makes one row for all rows; a write splits off only the row written.
    auto f = gridFill(0, 20, 12);
    for (std::size_t y = 1; y < 12; ++y)
        EXPECT_EQ(f.rowIdentity(y), f.rowIdentity(0));
    // Writing row 3 splits that row off from the single shared row, while row 4 still points at
    // the shared one.
    auto f2 = f.setIx({0, 3}, 1);
    EXPECT_NE(f2.rowIdentity(3), f.rowIdentity(0));
    EXPECT_EQ(f2.rowIdentity(4), f.rowIdentity(0));
    EXPECT_EQ(f.ix({0, 3}), 0);
}

TEST(Grid, WritingAMovedGridNeverShowsThroughItsSharers) {
    auto g = numbered();
    auto copy = g;
    auto crop = gridCrop({2, 2}, {5, 5}, g);
    auto pinch = gridPinch({2, 2}, g);
    // Even with g moved in, its row 2 is shared with copy, crop and pinch, so setIx must copy it
    // rather than write in place.
    auto h = std::move(g).setIx({2, 2}, -1);
    EXPECT_EQ(h.ix({2, 2}), -1);
    EXPECT_EQ(copy.ix({2, 2}), 202);
    EXPECT_EQ(crop.ix({0, 0}), 202);
    EXPECT_EQ(pinch.ix({0, 0}), 202);
    // And the other way: a write to a crop leaves its source alone.
    auto crop2 = std::move(crop).setIx({1, 1}, -2);
    EXPECT_EQ(crop2.ix({1, 1}), -2);
    EXPECT_EQ(copy.ix({3, 3}), 303);
}

TEST(Grid, CropAndPinchShareTheSourceCells) {
    auto g = numbered();
    // Corners are inclusive: columns 2 to 17 give 16 cells and rows 2 to 11 give 10 rows.
    auto c = gridCrop({2, 2}, {17, 11}, g);
    ASSERT_EQ(c.rowCount(), 10u);
    for (std::size_t j = 0; j < 10; ++j) {
        EXPECT_EQ(c.rowLength(j), 16u);
        EXPECT_EQ(cellsOf(c, j), cellsOf(g, j + 2) + 2) << "row " << j;
    }
    EXPECT_EQ(c.ix({0, 0}), 202);
    EXPECT_EQ(c.ix({15, 9}), 1117);
    EXPECT_EQ(c.ix({16, 0}), std::nullopt);

    // A pinch runs from its corner to the grid's far edges: rows 3 to 11 make 9 and columns 2 to
    // 19 make 18.
    auto p = gridPinch({2, 3}, g);
    ASSERT_EQ(p.rowCount(), 9u);
    EXPECT_EQ(p.rowLength(0), 18u);
    EXPECT_EQ(cellsOf(p, 0), cellsOf(g, 3) + 2);
    EXPECT_EQ(p.ix({0, 0}), 302);
    EXPECT_EQ(p.ix({17, 8}), 1119);
}

TEST(Grid, EmptyCutsAreValid) {
    auto g = numbered();
    struct Case {
        V2 a, b;
        std::size_t rows, len;
    };
    // The length along an axis is b - a + 1, so b one below a gives an empty cut. (2,2)-(1,11)
    // keeps 10 rows of 0 cells, and a row start of 12, equal to the height, keeps none.
    for (auto [a, b, rows, len] : {Case{{2, 2}, {1, 11}, 10, 0}, Case{{0, 12}, {19, 11}, 0, 0},
                                   Case{{20, 0}, {19, 0}, 1, 0}, Case{{5, 5}, {5, 5}, 1, 1}}) {
        auto c = gridCrop(a, b, g);
        ASSERT_EQ(c.rowCount(), rows) << a.x << "," << a.y;
        for (std::size_t y = 0; y < rows; ++y)
            EXPECT_EQ(c.rowLength(y), len);
    }
    // No row kept means no test on the columns, however wild they are.
    EXPECT_EQ(gridCrop({-50, 12}, {-90, 11}, g).rowCount(), 0u);
    // A pinch at row 12, the height, keeps no rows, so the x of 20 or 99 is never checked.
    EXPECT_EQ(gridPinch({20, 12}, g).rowCount(), 0u);
    EXPECT_EQ(gridPinch({99, 12}, g).rowCount(), 0u);
    // x = 20, the width, is allowed and leaves each of the 12 rows empty.
    auto p = gridPinch({20, 0}, g);
    EXPECT_EQ(p.rowCount(), 12u);
    EXPECT_EQ(p.rowLength(0), 0u);
}

TEST(GridDeathTest, CutsOutsideTheGridStopTheProgram) {
    auto g = numbered();
    struct Case {
        V2 a, b;
        const char* message;
    };
    // Rows are tested before columns; each message names start, length and size.
    for (auto [a, b, message] : {
             // The row check fails first even when the columns are also bad, as in (-1,-1)-(30,3).
             // Length is b - a + 1: 12 - 0 + 1 = 13 exceeds the 12 rows. At the range ends
             // INT64_MAX - 0 + 1 wraps to INT64_MIN, and INT64_MAX - INT64_MIN + 1 wraps to 0.
             Case{{0, 0}, {19, 12}, "invalid grid cut: start 0, length 13, size 12"},
             Case{{0, -1}, {19, 3}, "start -1, length 5, size 12"},
             Case{{0, 5}, {19, 3}, "start 5, length -1, size 12"},
             Case{{-1, -1}, {30, 3}, "start -1, length 5, size 12"},
             Case{{0, 0}, {20, 0}, "start 0, length 21, size 20"},
             Case{{-1, 0}, {3, 0}, "start -1, length 5, size 20"},
             Case{{4, 0}, {2, 0}, "start 4, length -1, size 20"},
             // At the ends of the range the length wraps round.
             Case{{0, 0}, {INT64_MAX, 0}, "start 0, length -9223372036854775808, size 20"},
             Case{{INT64_MIN, 0}, {INT64_MAX, 0}, "start -9223372036854775808, length 0, size 20"},
         }) {
        // The message is matched as a pattern against what the child writes to its error output.
        EXPECT_EXIT(gridCrop(a, b, g), testing::ExitedWithCode(1), message)
            << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
    struct PinchCase {
        V2 p;
        const char* message;
    };
    for (auto [p, message] : {
             // A pinch's length is the size less the start: 12 - 13 = -1 rows, and 12 - INT64_MIN
             // wraps to INT64_MIN + 12.
             PinchCase{{0, 13}, "invalid grid cut: start 13, length -1, size 12"},
             PinchCase{{0, -1}, "start -1, length 13, size 12"},
             PinchCase{{21, 0}, "start 21, length -1, size 20"},
             PinchCase{{-1, 0}, "start -1, length 21, size 20"},
             PinchCase{{0, INT64_MIN},
                       "start -9223372036854775808, length -9223372036854775796, size 12"},
         }) {
        EXPECT_EXIT(gridPinch(p, g), testing::ExitedWithCode(1), message) << p.x << "," << p.y;
    }
}

TEST(Grid, FoldPutsTheNewlyVisitedCellOnTheLeft) {
    using Seen = std::vector<std::pair<V2, char>>;
    // Each cell folds to a one-item list, and joining the new item on the left makes the result
    // read in reverse of the visit order.
    auto each = [](V2 p, char c) { return Seen{{p, c}}; };
    auto g = gridOf<char>({{'a', 'b'}, {'c'}});
    // Cells are visited row by row, left to right: a, b, then c.
    Seen want{{{0, 1}, 'c'}, {{1, 0}, 'b'}, {{0, 0}, 'a'}};
    EXPECT_EQ(ifoldMapGrid<Seen>(each, g), want);
    // ifoldForGrid is the same fold with its arguments swapped.
    EXPECT_EQ(ifoldForGrid<Seen>(g, each), want);
    // An empty grid folds to the empty list.
    EXPECT_EQ(ifoldMapGrid<Seen>(each, Grid<char>()), Seen{});
    // Positions count from a crop's own corner.
    auto crop = gridCrop({1, 1}, {2, 1}, gridOf<char>({{'a', 'b', 'c'}, {'d', 'e', 'f'}}));
    // The crop holds e and f at positions (0,0) and (1,0), not at their source positions (1,1) and
    // (2,1).
    EXPECT_EQ(ifoldMapGrid<Seen>(each, crop), (Seen{{{1, 0}, 'f'}, {{0, 0}, 'e'}}));
}

TEST(Grid, SetsWritesEveryListedCellInside) {
    auto g = gridFill('.', 4, 3);
    // Points off the 4 by 3 grid, (9,9) and (-1,1), are skipped rather than treated as an error.
    auto h = gridSets('#', std::vector<V2>{{0, 0}, {3, 2}, {9, 9}, {-1, 1}, {1, 1}}, g);
    EXPECT_EQ(h.tiles(), (std::vector<std::vector<char>>{
                             {'#', '.', '.', '.'}, {'.', '#', '.', '.'}, {'.', '.', '.', '#'}}));
    EXPECT_EQ(gridSets('#', std::vector<V2>{}, g), g);
}

TEST(Grid, CombineStacksRows) {
    auto top = gridOf<char>({{'a', 'b'}});
    auto bottom = gridOf<char>({{'c'}, {'d', 'e', 'f'}});
    // Rows of the first grid come before those of the second, each keeping its own length.
    EXPECT_EQ(combine(top, bottom).tiles(),
              (std::vector<std::vector<char>>{{'a', 'b'}, {'c'}, {'d', 'e', 'f'}}));
    EXPECT_EQ(combine(bottom, top).tiles(),
              (std::vector<std::vector<char>>{{'c'}, {'d', 'e', 'f'}, {'a', 'b'}}));
    // empty() has no rows and leaves the other grid equal on either side.
    EXPECT_EQ(combine(Grid<char>::empty(), top), top);
    EXPECT_EQ(combine(top, Grid<char>::empty()), top);
    EXPECT_EQ(Grid<char>::empty().rowCount(), 0u);
}

TEST(Grid, EqualityIsCellByCell) {
    EXPECT_EQ(gridFill('a', 2, 2), gridOf<char>({{'a', 'a'}, {'a', 'a'}}));
    EXPECT_NE(gridFill('a', 2, 2), gridOf<char>({{'a', 'a'}, {'a', 'b'}}));
    // The same cells split across rows differently are unequal, so row shape counts.
    EXPECT_NE(gridOf<char>({{'a'}, {'a', 'a'}}), gridOf<char>({{'a', 'a'}, {'a'}}));
    // With zero width, only the row count tells the grids apart, and it does.
    EXPECT_NE(gridFill('a', 0, 2), gridFill('a', 0, 3));
}
