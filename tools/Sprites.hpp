#pragma once

#include "Canvas.hpp"

#include <string>
#include <vector>

namespace art {

struct Sprite {
    std::string name;
    Canvas canvas;
};

// Every sprite of the game, in the order of the game's sprite table.
std::vector<Sprite> allSprites();

// ---- the room and what stands in it (World.cpp)
Canvas drawRoom();
Canvas drawWall();
Canvas drawBlock();
Canvas drawDoor(bool open);
Canvas drawButton(bool active);
Canvas drawPressurePlate(bool down);
Canvas drawSpikes(bool up);
Canvas drawTripwire(bool tripped);
Canvas drawArrows(int frame);
Canvas drawWeakFloor(bool broken);

// ---- the thief and the ghosts (Actors.cpp)
enum class Facing { E, N, S, W };
enum class Pose { Stand, Step, Push };
Canvas drawThief(Pose pose, Facing f);
Canvas drawThiefFall();
Canvas drawThiefDeadSpikes();
Canvas drawThiefCorpse();
// The same drawing in the cold, translucent blue of a ghost.
Canvas ghostly(const Canvas& thief);

// ---- the HUD band (Hud.cpp)
enum class Face { Grin, Normal, Mad, Shock };
Canvas drawHud();
Canvas drawHudBorder();
Canvas drawPortrait(Face f);
Canvas drawDialogue(int room);
Canvas drawDevice(int seconds); // 0 for the idle device

// ---- full screens (Screens.cpp)
Canvas drawTitleScreen();
Canvas drawTheEnd();

} // namespace art
