#include "Assets.hpp"

#include "Fatal.hpp"
#include "Render.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vorn {

namespace {

// The running executable's own file, links resolved; the working directory plays no part.
std::string executablePath() {
    std::string buf(4096, '\0');
    while (true) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            fatal(std::string("Unable to read the executable's path: ") + std::strerror(errno));
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return buf;
        }
        buf.resize(buf.size() * 2); // the path filled the buffer and may have been cut
    }
}

} // namespace

AssetLookup loadAssets() {
    const std::string dir = directoryOf(executablePath());
    if (dir.empty()) fatal("Unable to read the executable's path: not absolute");
    std::vector<std::pair<Asset, gfx::Picture>> loaded;
    loaded.reserve(spriteNames().size());
    for (const Asset& a : spriteNames())
        loaded.emplace_back(a, loadPng(spritePath(dir, a.name)));
    return makeAssetLookup(loaded);
}

} // namespace vorn
