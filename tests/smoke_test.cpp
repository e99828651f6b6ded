#include "Engine.hpp"
#include "Model.hpp"

#include <gtest/gtest.h>

TEST(Smoke, ModelBuilds) {
    vorn::Ruins r;
    r.room.timeLimit = {600};
    EXPECT_EQ(vorn::secondsLeft(r), 10);
}
