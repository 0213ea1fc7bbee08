#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "render/images/picture_reads/picture_read_queue.h"

namespace tandra::render {
namespace {

using Paths = std::vector<std::string>;

TEST(PictureReadQueue, APathWaitsOnceAndNowRequestsOvertakeLaterOnes) {
    struct Step {
        enum { Later, Now, Promote } op;
        std::string path;
    };
    struct Case {
        std::vector<Step> steps;
        Paths now, later;
    };
    const std::vector<Case> cases = {
        {{{Step::Later, "a"}, {Step::Later, "b"}, {Step::Later, "a"}}, {}, {"a", "b"}},
        {{{Step::Later, "a"}, {Step::Now, "a"}}, {"a"}, {}},               // taken out of later
        {{{Step::Now, "a"}, {Step::Later, "a"}, {Step::Now, "a"}}, {"a"}, {}},
        {{{Step::Later, "a"}, {Step::Later, "b"}, {Step::Now, "c"}, {Step::Promote, "b"}},
         {"c", "b"}, {"a"}},                                               // to the back of now
        {{{Step::Now, "a"}, {Step::Promote, "a"}, {Step::Promote, "x"}}, {"a"}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        PictureReadQueue queue;
        for (const Step& step : cases[i].steps) {
            if (step.op == Step::Promote) {
                queue.promote(step.path);
            } else {
                queue.request(step.path, step.op == Step::Later);
            }
        }
        EXPECT_EQ(queue.waiting_now(), cases[i].now) << i;
        EXPECT_EQ(queue.waiting_later(), cases[i].later) << i;
    }
}

TEST(PictureReadQueue, AReaderOfTheNowQueueLeavesLaterPathsAndClosingEndsEveryWait) {
    PictureReadQueue queue;
    queue.request("later.png", true);
    queue.request("now.png", false);
    std::atomic<bool> now_only{true}, any{false};
    EXPECT_EQ(queue.take(now_only), "now.png");
    EXPECT_EQ(queue.take(any), "later.png");
    queue.request("gone.png", true);
    queue.request("kept.png", true);
    queue.keep_only([](const std::string& path) { return path != "gone.png"; });
    EXPECT_EQ(queue.waiting_later(), Paths{"kept.png"});
    queue.close();
    EXPECT_EQ(queue.take(any), std::nullopt);
}

}  // namespace
}  // namespace tandra::render
