#pragma once

#include "Fatal.hpp"
#include "Wrap.hpp"

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

namespace detail {
// A truth value is no number here.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;
template <class T>
concept Number = Integer<T> || std::floating_point<T>;
} // namespace detail

// A column or row number, or the difference of two. Any integer turns into one without a
// word, so positions read V2{3, 11}; a number comes out only through a cast. Arithmetic wraps
// at the ends of the range.
struct Coord {
    std::int64_t unCoord = 0;

    constexpr Coord() = default;
    template <detail::Integer I> constexpr Coord(I n) : unCoord(static_cast<std::int64_t>(n)) {}
    // Into any integer or real type, as the int64 would convert.
    template <detail::Number A> explicit constexpr operator A() const {
        return static_cast<A>(unCoord);
    }

    friend constexpr auto operator<=>(Coord, Coord) = default;
    friend constexpr Coord operator+(Coord a, Coord b) { return wrap::add(a.unCoord, b.unCoord); }
    friend constexpr Coord operator-(Coord a, Coord b) { return wrap::sub(a.unCoord, b.unCoord); }
    friend constexpr Coord operator*(Coord a, Coord b) { return wrap::mul(a.unCoord, b.unCoord); }
    friend constexpr Coord operator/(Coord a, Coord b) { return wrap::quot(a.unCoord, b.unCoord); }
    friend constexpr Coord operator%(Coord a, Coord b) { return wrap::rem(a.unCoord, b.unCoord); }
    friend constexpr Coord operator-(Coord a) { return wrap::neg(a.unCoord); }
    constexpr Coord succ() const { return wrap::add(unCoord, 1); }
    constexpr Coord pred() const { return wrap::sub(unCoord, 1); }
    // For counting loops over cells.
    constexpr Coord& operator++() { return *this = succ(); }
    constexpr Coord& operator--() { return *this = pred(); }

    friend std::ostream& operator<<(std::ostream& os, Coord c) { return os << c.unCoord; }
};

// A cell position or an offset: x is the column, y the row (growing downwards).
struct V2 {
    Coord x = 0;
    Coord y = 0;

    friend constexpr auto operator<=>(V2, V2) = default; // x first, then y
    friend constexpr V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
};

// Values that fold: an empty value and an associative combine. Specialise for a result type
// to fold into it with ifoldMapGrid and friends.
template <class M> struct Monoid;

template <class T> struct Monoid<std::vector<T>> {
    static std::vector<T> empty() { return {}; }
    static std::vector<T> combine(std::vector<T> a, const std::vector<T>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

// An immutable grid stored row by row. Rows are shared between grids: a write copies the array
// of rows and the changed row only, a fill shares one row everywhere, a crop shares the cells of
// its source. When the grid being written is an rvalue that nobody else holds, the copies would
// never be seen and are skipped.
template <class T> class Grid {
public:
    // One row: a window [off, off + len) onto a shared array of cells.
    struct Row {
        std::shared_ptr<std::vector<T>> cells;
        std::size_t off = 0;
        std::size_t len = 0;

        const T& operator[](std::size_t i) const { return (*cells)[off + i]; }
    };

    Grid() : rows_(std::make_shared<std::vector<Row>>()) {}

    static Grid fill(const T& t, std::int64_t w, std::int64_t h) {
        auto width = static_cast<std::size_t>(w > 0 ? w : 0);
        auto height = static_cast<std::size_t>(h > 0 ? h : 0);
        Row row{std::make_shared<std::vector<T>>(width, t), 0, width};
        return Grid(std::make_shared<std::vector<Row>>(height, row));
    }
    static Grid of(const std::vector<std::vector<T>>& cells) {
        auto rows = std::make_shared<std::vector<Row>>();
        rows->reserve(cells.size());
        for (const auto& r : cells) rows->push_back({std::make_shared<std::vector<T>>(r), 0, r.size()});
        return Grid(std::move(rows));
    }

    std::size_t rowCount() const { return rows_->size(); }
    std::size_t rowLength(std::size_t y) const { return (*rows_)[y].len; }
    // Identity of the cell storage behind row y: equal for rows shared between grids.
    const void* rowIdentity(std::size_t y) const {
        const Row& r = (*rows_)[y];
        return r.cells->data() + r.off;
    }

    // Field `tiles`: the rows as plain arrays.
    std::vector<std::vector<T>> tiles() const {
        std::vector<std::vector<T>> out;
        out.reserve(rowCount());
        for (const Row& r : *rows_)
            out.emplace_back(r.cells->begin() + static_cast<std::ptrdiff_t>(r.off),
                             r.cells->begin() + static_cast<std::ptrdiff_t>(r.off + r.len));
        return out;
    }

    // The bounds rule: y first, and only then the length of row y.
    bool inside(V2 p) const {
        if (p.y < 0) return false;
        if (p.y >= static_cast<Coord>(rowCount())) return false;
        if (p.x < 0) return false;
        return p.x < static_cast<Coord>(rowLength(static_cast<std::size_t>(p.y)));
    }

    // Accessor `ix`: read, set or modify one cell; outside the grid reads nothing and writes
    // nothing.
    std::optional<T> ix(V2 p) const {
        if (!inside(p)) return std::nullopt;
        return (*rows_)[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)];
    }
    Grid setIx(V2 p, T v) const& { return Grid(*this).setIx(p, std::move(v)); }
    Grid setIx(V2 p, T v) && {
        if (!inside(p)) return std::move(*this);
        auto y = static_cast<std::size_t>(p.y);
        auto x = static_cast<std::size_t>(p.x);
        if (rows_.use_count() > 1) rows_ = std::make_shared<std::vector<Row>>(*rows_);
        Row& row = (*rows_)[y];
        if (row.cells.use_count() > 1 || row.off != 0 || row.len != row.cells->size()) {
            auto begin = row.cells->begin() + static_cast<std::ptrdiff_t>(row.off);
            row = Row{std::make_shared<std::vector<T>>(begin, begin + static_cast<std::ptrdiff_t>(row.len)),
                      0, row.len};
        }
        (*row.cells)[x] = std::move(v);
        return std::move(*this);
    }
    template <class F> Grid modifyIx(V2 p, F&& f) const {
        auto old = ix(p);
        if (!old) return *this;
        return setIx(p, f(std::move(*old)));
    }
    std::optional<T> gix(Coord x, Coord y) const { return ix({x, y}); }

    // Combine: the rows of the left grid, then the rows of the right.
    friend Grid combine(const Grid& a, const Grid& b) {
        auto rows = std::make_shared<std::vector<Row>>(*a.rows_);
        rows->insert(rows->end(), b.rows_->begin(), b.rows_->end());
        return Grid(std::move(rows));
    }
    static Grid empty() { return Grid(); }

    // A sub-grid sharing the cells of this one; the caller has checked the bounds.
    Grid slice(std::size_t x0, std::size_t y0, std::size_t w, std::size_t h) const {
        auto rows = std::make_shared<std::vector<Row>>();
        rows->reserve(h);
        for (std::size_t j = 0; j < h; ++j) {
            const Row& r = (*rows_)[y0 + j];
            rows->push_back({r.cells, r.off + x0, w});
        }
        return Grid(std::move(rows));
    }
    Grid sliceRows(std::size_t y0, std::size_t h) const {
        return Grid(std::make_shared<std::vector<Row>>(rows_->begin() + static_cast<std::ptrdiff_t>(y0),
                                                       rows_->begin() + static_cast<std::ptrdiff_t>(y0 + h)));
    }
    const Row& row(std::size_t y) const { return (*rows_)[y]; }
    Grid withRows(std::vector<Row> rows) const { return Grid(std::make_shared<std::vector<Row>>(std::move(rows))); }

    friend bool operator==(const Grid& a, const Grid& b) {
        if (a.rows_ == b.rows_) return true;
        if (a.rowCount() != b.rowCount()) return false;
        for (std::size_t y = 0; y < a.rowCount(); ++y) {
            if (a.rowLength(y) != b.rowLength(y)) return false;
            for (std::size_t x = 0; x < a.rowLength(y); ++x)
                if (!(a.row(y)[x] == b.row(y)[x])) return false;
        }
        return true;
    }

private:
    explicit Grid(std::shared_ptr<std::vector<Row>> rows) : rows_(std::move(rows)) {}
    std::shared_ptr<std::vector<Row>> rows_;
};

namespace detail {
// Reaches the hidden-friend combine through argument-dependent lookup.
template <class T> Grid<T> combineGrids(const Grid<T>& a, const Grid<T>& b) {
    return combine(a, b);
}
} // namespace detail

template <class T> struct Monoid<Grid<T>> {
    static Grid<T> empty() { return Grid<T>::empty(); }
    static Grid<T> combine(const Grid<T>& a, const Grid<T>& b) {
        return detail::combineGrids(a, b);
    }
};

template <class T> Grid<T> gridFill(const T& t, std::int64_t w, std::int64_t h) {
    return Grid<T>::fill(t, w, h);
}
template <class T> Grid<T> gridOf(const std::vector<std::vector<T>>& rows) { return Grid<T>::of(rows); }
template <class T> std::optional<T> gridGet(V2 p, const Grid<T>& g) { return g.ix(p); }

template <class T, class Cells> Grid<T> gridSets(const T& v, const Cells& ps, Grid<T> g) {
    for (const V2& p : ps) g = std::move(g).setIx(p, v);
    return g;
}

namespace detail {
[[noreturn]] inline void badCut(Coord start, Coord length, Coord size) {
    fatal("invalid grid cut: start " + std::to_string(start.unCoord) + ", length " +
          std::to_string(length.unCoord) + ", size " + std::to_string(size.unCoord));
}
} // namespace detail

// Drops the first y rows and the first x cells of every row.
template <class T> Grid<T> gridPinch(V2 p, const Grid<T>& g) {
    auto R = static_cast<std::int64_t>(g.rowCount());
    if (p.y < 0 || R - p.y < 0) detail::badCut(p.y, R - p.y, R);
    std::vector<typename Grid<T>::Row> rows;
    for (auto y = static_cast<std::size_t>(p.y); y < g.rowCount(); ++y) {
        auto L = static_cast<std::int64_t>(g.rowLength(y));
        if (p.x < 0 || L - p.x < 0) detail::badCut(p.x, L - p.x, L);
        auto r = g.row(y);
        r.off += static_cast<std::size_t>(p.x);
        r.len -= static_cast<std::size_t>(p.x);
        rows.push_back(r);
    }
    return g.withRows(std::move(rows));
}

// The sub-grid from corner a to corner b, both included; coordinates restart at a.
template <class T> Grid<T> gridCrop(V2 a, V2 b, const Grid<T>& g) {
    Coord W = b.x - a.x + 1;
    Coord H = b.y - a.y + 1;
    auto R = static_cast<std::int64_t>(g.rowCount());
    if (a.y < 0 || H < 0 || H > R - a.y) detail::badCut(a.y, H, R);
    std::vector<typename Grid<T>::Row> rows;
    rows.reserve(static_cast<std::size_t>(H));
    for (std::int64_t j = 0; j < H; ++j) {
        auto y = static_cast<std::size_t>(a.y + j);
        auto L = static_cast<std::int64_t>(g.rowLength(y));
        if (a.x < 0 || W < 0 || W > L - a.x) detail::badCut(a.x, W, L);
        auto r = g.row(y);
        r.off += static_cast<std::size_t>(a.x);
        r.len = static_cast<std::size_t>(W);
        rows.push_back(r);
    }
    return g.withRows(std::move(rows));
}

// Folds every cell into M, rows top to bottom and cells left to right; each newly visited
// cell goes on the LEFT of the combine, so the result reads in reverse visiting order.
template <class M, class T, class F> M ifoldMapGrid(F&& f, const Grid<T>& g) {
    M acc = Monoid<M>::empty();
    for (std::size_t y = 0; y < g.rowCount(); ++y) {
        const auto& row = g.row(y);
        for (std::size_t x = 0; x < row.len; ++x)
            acc = Monoid<M>::combine(f(V2{static_cast<Coord>(x), static_cast<Coord>(y)}, row[x]),
                                     std::move(acc));
    }
    return acc;
}
template <class M, class T, class F> M ifoldForGrid(const Grid<T>& g, F&& f) {
    return ifoldMapGrid<M>(std::forward<F>(f), g);
}

} // namespace vorn

template <> struct std::numeric_limits<vorn::Coord> : vorn::wrap::Limits<vorn::Coord> {};
