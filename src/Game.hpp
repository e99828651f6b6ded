#pragma once

namespace vorn {

// The program's entry: loads the sprites, then hands the game to the engine. Never returns
// normally.
int gameMain(int argc, char** argv);

} // namespace vorn
