#pragma once

#include "Picture.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// An entry of the sprite table: a name and the adjustment applied to its loaded picture.
struct Asset {
    std::string name;
    std::function<gfx::Picture(gfx::Picture)> mods;
};

// Sprite name to picture; a name outside the table ends the program.
using AssetLookup = std::function<gfx::Picture(const std::string&)>;

const std::vector<Asset>& spriteNames();
Asset thiefOffset(Asset a);

// The lookup over pictures already loaded for the table's entries, adjustments applied.
AssetLookup makeAssetLookup(const std::vector<std::pair<Asset, gfx::Picture>>& loaded);

// Reads every sprite from the folder "assets" beside the running executable, one file after
// another, and stops the program at the first that cannot be read.
AssetLookup loadAssets();

// Path helpers of the loader. The directory of a file's path, without a trailing separator
// ("/" for a file in the root; empty when the path has no directory part).
std::string directoryOf(const std::string& path);
// a/b with a separator only where a does not already end in one.
std::string joinPath(const std::string& a, const std::string& b);
// <exeDir>/assets/<name>.png
std::string spritePath(const std::string& exeDir, const std::string& name);

} // namespace vorn
