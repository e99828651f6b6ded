/*
 * Builds the fixed table of sprite names, each paired with the shift its picture gets once loaded,
 * and turns loaded pictures into a name lookup. spriteNames builds the table once, loadAssets
 * reads one file per entry through spritePath, and makeAssetLookup applies each entry's adjustment
 * a single time, before any lookup.
 */
#include "Assets.hpp"

#include "Fatal.hpp"

#include <map>
#include <memory>

namespace vorn {

namespace {

Asset bare(std::string name) {
    // Identity adjustment: the picture is used as loaded.
    return {std::move(name), [](gfx::Picture p) { return p; }};
}

Asset movedBy(std::string name, float dx, float dy) {
    return {std::move(name),
            [dx, dy](gfx::Picture p) { return gfx::translate(dx, dy, std::move(p)); }};
}

// Tall sprites show a top face on the cell above; the door's frame reaches a cell to each side.
Asset tall(std::string name) {
    return movedBy(std::move(name), 0, 32);
}
Asset door(std::string name) {
    return movedBy(std::move(name), -32, 32);
}
Asset actor(std::string name) {
    // Goes through thiefOffset, so actor sprites get its (0, 8) shift.
    return thiefOffset(bare(std::move(name)));
}

std::vector<Asset> buildTable() {
    std::vector<Asset> t;
    for (const char* n :
         {"TitleScreen", "TheEnd", "ArrowsShort1", "ArrowsShort2", "HUD", "HUDBorder",
          "PortraitGrin", "PortraitNormal", "PortraitMad", "PortraitShock"})
        t.push_back(bare(n));
    t.push_back(tall("Block"));
    t.push_back(tall("Wall"));
    t.push_back(bare("ButtonActivated"));
    t.push_back(bare("ButtonDeactivated"));
    t.push_back(door("DoorClosed"));
    t.push_back(door("DoorOpen"));
    t.push_back(tall("GhostFall"));
    t.push_back(tall("GhostDeadSpikes"));
    t.push_back(bare("GhostCorpse"));
    // Each call adds 12 entries, pose then direction, such as "GhostPushE".
    auto actors = [&](const std::string& who) {
        for (const char* pose : {"Push", "Stand", "Step"})
            for (const char* dir : {"E", "N", "S", "W"})
                t.push_back(actor(who + pose + dir));
    };
    actors("Ghost");
    t.push_back(bare("PressurePlateDown"));
    t.push_back(bare("PressurePlateUp"));
    t.push_back(bare("Room"));
    for (const char* n : {"SpikesDown", "SpikesUp", "ThiefFall", "ThiefDeadSpikes"})
        t.push_back(tall(n));
    t.push_back(bare("ThiefCorpse"));
    actors("Thief");
    for (const char* n :
         {"TripwireActive", "TripwireTripped", "WeakFloorBroken", "WeakFloor", "DeviceNone"})
        t.push_back(bare(n));
    for (int i = 1; i <= 20; ++i)
        t.push_back(bare("Device" + std::to_string(i)));
    for (int i = 1; i <= 5; ++i)
        t.push_back(bare("Dialogue" + std::to_string(i)));
    return t;
}

} // namespace

const std::vector<Asset>& spriteNames() {
    // Built on the first call; later calls return the same vector.
    static const std::vector<Asset> table = buildTable();
    return table;
}

Asset thiefOffset(Asset a) {
    // Keeps only the name: the entry's own adjustment is replaced, not composed, by a (0, 8)
    // shift.
    return movedBy(std::move(a.name), 0, 8);
}

AssetLookup makeAssetLookup(const std::vector<std::pair<Asset, gfx::Picture>>& loaded) {
    auto byName = std::make_shared<std::map<std::string, gfx::Picture, std::less<>>>();
    for (const auto& [asset, picture] : loaded)
        byName->insert_or_assign(asset.name, asset.mods(picture));
    return [byName](const std::string& name) -> gfx::Picture {
        auto it = byName->find(name);
        if (it == byName->end()) fatal("No sprite named \"" + name + "\" in the sprite table");
        return it->second;
    };
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    std::string dir = path.substr(0, slash);
    // "a//b" gives "a"; "/vorn" leaves an empty string, which becomes "/"; "vorn" returns empty
    // before this.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir.empty() ? "/" : dir;
}

std::string joinPath(const std::string& a, const std::string& b) {
    // An empty a yields b alone, and "/" with "assets" gives "/assets".
    if (a.empty() || a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string spritePath(const std::string& exeDir, const std::string& name) {
    return joinPath(joinPath(exeDir, "assets"), name + ".png");
}

} // namespace vorn
