// How much a frame needs a capture's pictures, and when a request for a picture still counts.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "render/sources/screen_capture/screen_demand.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

TEST(ScreenDemand, WhatDrawsASourceNeedsEveryPictureWhatOnlyKeepsItTwoASecond) {
    struct Case {
        const char* what;
        ScreenDemandFacts facts;
        ScreenDemand demand;
    };
    const Case cases[] = {
        {"shown nowhere", {}, ScreenDemand::resting},
        {"on air in the program", {.drawn = true}, ScreenDemand::full},
        {"in a transition", {.in_transition = true}, ScreenDemand::full},
        {"watched", {.watched = true}, ScreenDemand::full},
        {"a view of it alone", {.viewed_alone = true}, ScreenDemand::full},
        {"a view of it alone, asked for a picture",
         {.viewed_alone = true, .requested = true},
         ScreenDemand::trickle},
        {"in a transition, asked for a picture",
         {.in_transition = true, .requested = true},
         ScreenDemand::trickle},
        {"set to keep running hidden", {.keep_running_hidden = true}, ScreenDemand::full},
        {"kept by the renderer", {.kept_by_renderer = true}, ScreenDemand::full},
        {"every source running", {.run_all = true}, ScreenDemand::trickle},
        {"kept live by the frame", {.kept_live = true}, ScreenDemand::trickle},
        {"asked for a picture", {.requested = true}, ScreenDemand::trickle},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen_demand(c.facts), c.demand) << c.what;
    }
}

TEST(ScreenDemand, ARequestCountsFor250MsUnlessAPictureWentOutInTheSecondBefore) {
    using std::chrono::milliseconds;
    const auto now = std::chrono::steady_clock::now();
    struct Case {
        std::optional<milliseconds> asked_ago;
        std::optional<milliseconds> delivered_ago;
        bool requested;
    };
    for (const Case& c :
         {Case{std::nullopt, std::nullopt, false}, Case{milliseconds(100), std::nullopt, true},
          Case{milliseconds(249), std::nullopt, true}, Case{milliseconds(250), std::nullopt, false},
          Case{milliseconds(-5), std::nullopt, false},
          Case{milliseconds(100), milliseconds(999), false},
          Case{milliseconds(100), milliseconds(1000), true}}) {
        const auto at = [&](std::optional<milliseconds> ago) {
            return ago ? std::optional(now - *ago) : std::nullopt;
        };
        EXPECT_EQ(capture_requested(at(c.asked_ago), at(c.delivered_ago), now), c.requested)
            << (c.asked_ago ? c.asked_ago->count() : -1) << " "
            << (c.delivered_ago ? c.delivered_ago->count() : -1);
    }
}

// A picture source that counts its grabs.
class CountingGrabber final : public ScreenGrabber {
  public:
    explicit CountingGrabber(std::shared_ptr<std::atomic<int>> grabs) : grabs_(std::move(grabs)) {}
    std::expected<std::optional<ScreenPicture>, ScreenError> grab() override {
        ++*grabs_;
        return std::optional(
            ScreenPicture{std::make_shared<const std::vector<uint8_t>>(4, 0), nullptr, 1, 1, 0});
    }

  private:
    std::shared_ptr<std::atomic<int>> grabs_;
};

TEST(ScreenDemand, ARestingCaptureTakesNoPicturesAndTakesThemAgainWhenShown) {
    auto grabs = std::make_shared<std::atomic<int>>(0);
    CaptureSpec spec;
    spec.target = std::string("screen");
    auto capture = ScreenCapture::open(spec, [grabs](const CaptureSpec&) {
        return std::expected<std::unique_ptr<ScreenGrabber>, ScreenError>(
            std::make_unique<CountingGrabber>(grabs));
    });
    ASSERT_TRUE(capture);
    auto wait_for_grabs = [&](int at_least) {
        poll_until([&] { return *grabs >= at_least; });
        return grabs->load();
    };
    EXPECT_GE(wait_for_grabs(1), 1);
    (*capture)->set_demand(ScreenDemand::resting);
    // The thread looks at the demand before each grab: only one it had begun may still come,
    // however long the machine keeps it from ending.
    const int resting = *grabs;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_LE(*grabs, resting + 1) << "no pictures while shown nowhere";
    (*capture)->set_demand(ScreenDemand::full);
    EXPECT_GT(wait_for_grabs(resting + 1), resting);
}

}  // namespace
}  // namespace tandra::render
