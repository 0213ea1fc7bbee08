#include <gtest/gtest.h>

#include "model/scans/main_program_scene.h"

namespace tandra {
namespace {

TEST(MainProgramScene, IsTheSceneOnAirOnTheMainCanvas) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    std::optional<Uuid> scene = main_program_scene(state);
    ASSERT_TRUE(scene);
    EXPECT_NE(state.scenes.find(*scene), nullptr);
    state.program = {};
    EXPECT_EQ(main_program_scene(state), std::nullopt);
    EXPECT_EQ(main_program_scene(ModelState{}), std::nullopt);
}

}  // namespace
}  // namespace tandra
