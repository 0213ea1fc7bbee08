#include <gtest/gtest.h>

#include <utility>

#include "render/images/pictures/picture_threads.h"

namespace tandra::render {
namespace {

TEST(PictureThreads, TheCountFollowsTheProcessorsFromTwoToFour) {
    const std::pair<unsigned, unsigned> cases[] = {{0, 4}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {16, 4}};
    for (auto [processors, workers] : cases) {
        EXPECT_EQ(picture_worker_count(processors), workers) << processors << " processors";
    }
}

}  // namespace
}  // namespace tandra::render
