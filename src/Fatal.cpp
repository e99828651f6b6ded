#include "Fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vorn {

namespace {

// The name the program was started as, read without needing argv threaded through.
std::string programName() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    auto slash = first.find_last_of('/');
    if (slash != std::string::npos) first = first.substr(slash + 1);
    return first.empty() ? std::string("vorn") : first;
}

} // namespace

void fatal(std::string_view message) {
    std::fflush(stdout);
    std::string line = programName() + ": " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::exit(1);
}

} // namespace vorn
