/*
 * Program entry: passes its arguments straight to the game's start routine.
 */
#include "Game.hpp"

int main(int argc, char** argv) { return vorn::gameMain(argc, argv); }
