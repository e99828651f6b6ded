/*
 * Builds all the main headers into one test binary and runs two minimal checks: a 600-frame time
 * limit on a fresh Ruins reads as 10 seconds left, and a scene from sceneAt with any enum layer
 * keeps one key, even after stimes.
 */
#include "Engine.hpp"
#include "Model.hpp"
#include "Render.hpp"
#include "Assets.hpp"
#include "Puzzles.hpp"
#include "Game.hpp"

#include <gtest/gtest.h>

TEST(Smoke, ModelBuilds) {
    vorn::Ruins r;
    r.room.timeLimit = {600};
    EXPECT_EQ(vorn::secondsLeft(r), 10);
}

enum class L { A, B };
TEST(Smoke, ScenesCompile) {
    auto s = vorn::runRenderM(vorn::Context{640, 480}, vorn::sceneAt(L::A, 32, 64, gfx::blank()));
    EXPECT_EQ(s.pictures.size(), 1u);
    auto t = vorn::stimes(3, s);
    EXPECT_EQ(t.pictures.size(), 1u);
}
