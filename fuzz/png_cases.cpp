// Writes every crafted PNG case into a folder, for the fuzzer to replay beside the sprites.
// With --costly MIB, writes instead the files whose deflate stream costs more than their image,
// at that size, for measuring the game's start-up on them.

#include "png_craft.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    bool costly = argc == 4 && std::strcmp(argv[1], "--costly") == 0;
    if (argc != 2 && !costly) {
        std::fprintf(stderr, "usage: %s [--costly MIB] FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[argc - 1];
    std::vector<craft::Case> cs;
    if (costly) {
        auto mib = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        for (auto& c : craft::costly(mib < 1 ? 1 : mib))
            cs.push_back({c.name, std::move(c.bytes), 0, c.sound, ""});
        // Empty blocks between the rows, as many bytes as the bound on bytes lets through, of
        // each kind: refused by their count. Not sized by MIB: they fill what their image allows.
        cs.push_back({"empty-blocks-between-rows-4096x4096", craft::emptyBlocksBetweenRows(18000),
                      0, false, ""});
        for (std::uint32_t side : {2048u, 4096u}) {
            std::size_t bytes = side == 4096 ? 18000 : 9000; // a gap, of 9/8 of a row's
            std::string at = "-" + std::to_string(side) + "x" + std::to_string(side);
            cs.push_back(
                {"empty-dynamic-blocks-between-rows" + at,
                 craft::emptyBlocksBetweenRows(side, craft::Empty::Dynamic, bytes * 8 / 90), 0,
                 false, ""});
            cs.push_back({"empty-fixed-blocks-between-rows" + at,
                          craft::emptyBlocksBetweenRows(side, craft::Empty::Fixed, bytes * 8 / 10),
                          0, false, ""});
            cs.push_back({"empty-stored-blocks-between-rows" + at,
                          craft::emptyBlocksBetweenRows(side, craft::Empty::Stored, bytes / 5), 0,
                          false, ""});
        }
        // A sound image behind as many empty IDAT chunks as the size limit lets a file hold.
        cs.push_back({"empty-IDAT-chunks-then-8x8-80MiB",
                      craft::emptyChunksThen8x8("IDAT", (std::size_t{80} << 20) - 1), 0, true, ""});
    } else {
        cs = craft::cases();
    }
    for (const auto& c : cs) {
        std::string path = folder + "/" + c.name + ".png";
        if (!craft::write(path, c)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
