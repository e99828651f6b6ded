// Writes every crafted PNG case into a folder, for the fuzzer to replay beside the sprites.

#include "png_craft.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const auto& c : craft::cases()) {
        std::string path = std::string(argv[1]) + "/" + c.name + ".png";
        if (!craft::write(path, c)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
