#pragma once

#include <string_view>

namespace vorn {

// Ends the program the way every unrecoverable error does: "<program>: <message>" on
// standard error and exit status 1.
[[noreturn]] void fatal(std::string_view message);

} // namespace vorn
