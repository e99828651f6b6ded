#pragma once

#include "Model.hpp"

#include <array>
#include <optional>

namespace vorn {

// Walls of the outer band; every room starts from it.
const Grid<Terrain>& baseTerrain();

// The rooms in catalogue order, index 0 to 5; play starts at index 1.
const std::array<Room, 6>& puzzles();

std::optional<Room> puzzleFor(PuzzleKey k);

} // namespace vorn
