#pragma once

#include <cstdint>
#include <limits>

// 64-bit arithmetic that wraps round at the ends of the range, as the machine's does, where
// C++'s signed arithmetic would be undefined. Unsigned arithmetic is modular and the
// conversion back is too, so these compile to the plain instructions.
namespace vorn::wrap {

using U = std::uint64_t;

constexpr std::int64_t add(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<U>(a) + static_cast<U>(b));
}
constexpr std::int64_t sub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<U>(a) - static_cast<U>(b));
}
constexpr std::int64_t mul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<U>(a) * static_cast<U>(b));
}
constexpr std::int64_t neg(std::int64_t a) {
    return static_cast<std::int64_t>(U{0} - static_cast<U>(a));
}
// Both truncate towards zero like / and %. Only a divisor of -1 can overflow (the least value
// over -1), and there the quotient is the negation and the remainder 0. b is never 0.
constexpr std::int64_t quot(std::int64_t a, std::int64_t b) {
    return b == -1 ? neg(a) : a / b;
}
constexpr std::int64_t rem(std::int64_t a, std::int64_t b) {
    return b == -1 ? 0 : a % b;
}

// The bounds of a wrapper T around one int64, for std::numeric_limits<T>.
template <class T> struct Limits : std::numeric_limits<std::int64_t> {
    static constexpr bool is_modulo = true;
    static constexpr T min() noexcept { return T{std::numeric_limits<std::int64_t>::min()}; }
    static constexpr T max() noexcept { return T{std::numeric_limits<std::int64_t>::max()}; }
    static constexpr T lowest() noexcept { return min(); }
    static constexpr T epsilon() noexcept { return T{}; }
    static constexpr T round_error() noexcept { return T{}; }
    static constexpr T infinity() noexcept { return T{}; }
    static constexpr T quiet_NaN() noexcept { return T{}; }
    static constexpr T signaling_NaN() noexcept { return T{}; }
    static constexpr T denorm_min() noexcept { return T{}; }
};

} // namespace vorn::wrap
