#pragma once

// Our own proportional pixel font: capitals 5x7, lower case with two rows of descenders.

#include "Canvas.hpp"

#include <string>
#include <vector>

namespace art {

constexpr int fontCapHeight = 7;
constexpr int fontLineHeight = 11; // cap height, descenders and a gap

int textWidth(const std::string& s, int scale = 1);
// The text's pixels, opaque white, top row of the capitals at y = 0 (the canvas is tall enough
// for descenders).
Canvas textMask(const std::string& s, int scale = 1);
// Splits words onto lines no wider than the given width.
std::vector<std::string> wrapText(const std::string& s, int maxWidth, int scale = 1);

// The mask painted with a vertical ramp from top to bottom colour.
Canvas paintText(const std::string& s, int scale, Rgba top, Rgba bottom);
// Painted text with a 1-pixel dark outline and a drop shadow, drawn at (x, y).
void drawText(Canvas& c, int x, int y, const std::string& s, int scale, Rgba top, Rgba bottom,
              Rgba outline, Rgba shadow);

} // namespace art
