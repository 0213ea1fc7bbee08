#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "render/images/stills/missing_pictures.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

TEST(MissingPictures, AFailedReadRestsThirtySecondsUnlessTheFileChanged) {
    const StillClock::time_point now = StillClock::now();
    struct Case {
        std::chrono::milliseconds ago;
        std::optional<uint64_t> then, file_now;
        bool resting;
    };
    const Case cases[] = {
        {29s, 7, 7, true},
        {30s, 7, 7, false},
        {-5s, 7, 7, true},  // recorded ahead of the clock
        {1s, 7, 8, false},  // written since
        {1s, std::nullopt, std::nullopt, true},
        {1s, std::nullopt, 8, false},  // appeared since
        {1s, 7, std::nullopt, false},  // gone since
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failed_read_resting(now - c.ago, c.then, c.file_now, now), c.resting)
            << c.ago.count();
    }
}

TEST(MissingPictures, AReducedPictureIsTriedAtFullSizeEveryMinuteWhileWanted) {
    const StillClock::time_point start = StillClock::now();
    std::map<std::string, StillClock::time_point, std::less<>> retries{
        {"big.png", start}, {"gone.png", start}, {"busy.png", start}};
    StillPaths requested{"busy.png"};
    StillPaths rereads;
    const StillPaths wanted{"big.png", "busy.png"};
    struct Case {
        std::chrono::seconds at;
        std::vector<std::string> due;
    };
    const Case cases[] = {{59s, {}}, {60s, {"big.png"}}, {100s, {}}, {120s, {"big.png"}}};
    for (const Case& c : cases) {
        EXPECT_EQ(due_full_size_retries(retries, wanted, requested, rereads, start + c.at), c.due)
            << c.at.count();
        requested.erase("big.png");  // its read finished
    }
    EXPECT_FALSE(retries.contains("gone.png"));
    EXPECT_EQ(rereads, (StillPaths{"big.png"}));
}

std::string name_of(const MissingAction& action) {
    return std::visit(
        [](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            const char* kind = std::is_same_v<A, RequestLater>  ? "later "
                               : std::is_same_v<A, RequestNow>  ? "now "
                               : std::is_same_v<A, PromoteRead> ? "promote "
                               : std::is_same_v<A, FinishUpload> ? "finish "
                                                                 : "read ";
            return kind + a.path;
        },
        action);
}

TEST(MissingPictures, EachWantedPictureGetsTheOneStepItsUseCallsFor) {
    const StillPaths wanted{"a.png",      "ahead.png",   "evicted.png", "failed.png",
                            "off.png",    "other.png",   "poured.png",  "requested.png",
                            "show.png",   "slide.png",   "stored.png",  "tandra-still:logo",
                            "upload.png", "waiting.png"};
    const StillPaths on_air{"evicted.png", "failed.png", "show.png", "upload.png", "stored.png"};
    const StillPaths upcoming{"slide.png", "requested.png", "poured.png"};
    const StillPaths prefetch{"ahead.png"};
    const StillPaths evicted{"evicted.png", "a.png"};
    const StillPaths kept_only{"other.png", "ahead.png"};
    MissingInputs in{wanted,
                     on_air,
                     upcoming,
                     prefetch,
                     evicted,
                     kept_only,
                     [](const std::string& p) { return p == "stored.png"; },
                     [](const std::string& p) { return p == "upload.png" || p == "poured.png"; },
                     [](const std::string& p) { return p == "failed.png"; },
                     [](const std::string&) { return true; },
                     [](const std::string& p) {
                         return p == "ahead.png" ? std::optional<uint64_t>(400) : std::nullopt;
                     }};
    StillPaths requested{"requested.png", "waiting.png"};
    StillPaths told_early;
    const MissingPlan plan = plan_missing_pictures(in, requested, told_early);
    std::vector<std::string> names;
    for (const MissingAction& action : plan.actions) {
        names.push_back(name_of(action));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"now evicted.png", "promote requested.png",
                                               "read show.png", "now slide.png",
                                               "later tandra-still:logo", "finish upload.png"}));
    ASSERT_EQ(plan.budget_candidates.size(), 2u);
    EXPECT_EQ(plan.budget_candidates[0].path, "ahead.png");
    EXPECT_EQ(plan.budget_candidates[0].bytes, 400u);
    EXPECT_EQ(plan.budget_candidates[1].path, "off.png");
    EXPECT_EQ(plan.budget_candidates[1].bytes, unknown_picture_bytes);
    EXPECT_EQ(plan.said, (std::vector<std::string>{
                             "picture: \"evicted.png\" came on air before it was ready: it shows "
                             "as soon as it's read (in the background; the frames don't wait for "
                             "it)\n"}));
    EXPECT_TRUE(requested.contains("evicted.png"));
    EXPECT_TRUE(requested.contains("tandra-still:logo"));

    // Said once; during a screenshot the evicted picture is read on the frame.
    EXPECT_TRUE(plan_missing_pictures(in, requested, told_early).said.empty());
    in.screenshot = true;
    StillPaths none;
    const MissingPlan shot = plan_missing_pictures(in, none, told_early);
    EXPECT_EQ(name_of(shot.actions.front()), "read evicted.png");
}

}  // namespace
}  // namespace tandra::render
