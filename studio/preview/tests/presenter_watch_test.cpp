// The preview's watch over its presenter, fed looks by hand: each case is a run of looks (state,
// error text, time) and what the last one decides.

#include "preview/presentation/presenter_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra {
namespace {

using Action = WatchStep::Action;

struct Look {
    int state;
    const char* error;
    qint64 at;
};

struct WatchCase {
    const char* name;
    std::vector<Look> looks;
    Action action;
    const char* reason;
    int infoLines;  // over all the looks
};

const char* const lost = "Device lost: the driver reset; nothing more is presented on that device";

TEST(PresenterWatch, WhatEachRunOfLooksDecides) {
    const WatchCase cases[] = {
        {"a picture shown", {{0, "", 50}, {1, "", 100}}, Action::Keep, "", 0},
        {"a failure gives up with its text",
         {{-1, "the window went", 100}},
         Action::GiveUp,
         "the window went",
         0},
        {"a failure without text",
         {{-1, "", 100}},
         Action::GiveUp,
         "the graphics card couldn't draw into the window",
         0},
        {"the same words in lower case are no device loss",
         {{-1, "device lost: x", 100}},
         Action::GiveUp,
         "device lost: x",
         0},
        {"a device loss is waited out for 15 s",
         {{-1, lost, 100}, {-1, lost, 15100}},
         Action::Keep,
         "",
         1},
        {"a device loss past 15 s gives up with its text",
         {{-1, lost, 100}, {-1, lost, 15101}},
         Action::GiveUp,
         lost,
         1},
        {"a new device presenting within 15 s",
         {{-1, lost, 100}, {2, "", 9000}, {1, "", 9100}},
         Action::Keep,
         "",
         2},
        {"the third loss gives up at once",
         {{-1, lost, 0}, {1, "", 10}, {-1, lost, 20}, {1, "", 30}, {-1, lost, 40}},
         Action::GiveUp,
         lost,
         4},
        {"a covered window is kept and told once",
         {{3, "", 100}, {3, "", 5000}, {3, "", 60000}},
         Action::Keep,
         "",
         1},
        {"an alive presenter is kept",
         {{2, "", 2900}, {2, "", 5800}, {0, "", 8700}},
         Action::Keep,
         "",
         0},
        {"no picture at 3 s is still waited for", {{0, "", 3000}}, Action::Keep, "", 0},
        {"no picture past 3 s gives up",
         {{0, "", 3001}},
         Action::NoFirstPicture,
         "the window never showed a picture",
         0},
    };
    for (const WatchCase& c : cases) {
        PresenterWatch watch;
        watch.bound(0);
        WatchStep step;
        int lines = 0;
        for (const Look& look : c.looks) {
            step = watch.look(look.state, QString::fromUtf8(look.error), look.at);
            lines += static_cast<int>(step.infoLines.size());
        }
        EXPECT_EQ(step.action, c.action) << c.name;
        EXPECT_EQ(step.reason.toStdString(), c.reason) << c.name;
        EXPECT_EQ(lines, c.infoLines) << c.name;
    }
}

// A window minimized or hidden on the desktop right after binding shows nothing, which the core
// reports as "nothing yet": it is not visible, and the watch must not give the card up for it.
TEST(PresenterWatch, AWindowNotShownIsNotVisibleRatherThanFailed) {
    const struct {
        int core;
        bool shown;
        int seen;
    } rows[] = {
        {0, false, 3}, {0, true, 0},    {1, false, 1},  {2, false, 2},
        {3, true, 3},  {-1, false, -1}, {-1, true, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PresenterWatch::seenState(row.core, row.shown), row.seen)
            << row.core << " shown " << row.shown;
    }
    PresenterWatch watch;
    watch.bound(0);
    WatchStep step;
    for (qint64 at = 100; at <= 20000; at += 100) {
        step = watch.look(PresenterWatch::seenState(0, false), {}, at);
        ASSERT_EQ(step.action, Action::Keep) << at;
    }
    // Shown again, it has its own 3 s for the first picture.
    EXPECT_EQ(watch.look(PresenterWatch::seenState(0, true), {}, 23000).action, Action::Keep);
    EXPECT_EQ(watch.look(PresenterWatch::seenState(0, true), {}, 23001).action,
              Action::NoFirstPicture);
}

// Bound while its window is minimized, the preview waits for no first picture: it is watched as
// seldom as one that shows pictures, and at the quick pace again after a device loss.
TEST(PresenterWatch, AWindowOutOfSightIsWatchedAsSeldomAsOneShowingPictures) {
    PresenterWatch watch;
    watch.bound(0);
    EXPECT_EQ(watch.look(PresenterWatch::seenState(0, false), {}, 100).intervalMs, 500);
    EXPECT_EQ(watch.look(3, {}, 600).intervalMs, 500);
    EXPECT_EQ(watch.look(-1, lost, 1100).intervalMs, 100);
    EXPECT_EQ(watch.look(3, {}, 1200).intervalMs, 500);
}

TEST(PresenterWatch, TheIntervalFollowsTheFirstPictureAndADeviceLoss) {
    PresenterWatch watch;
    watch.bound(0);
    EXPECT_EQ(watch.look(0, {}, 10).intervalMs, 0);
    EXPECT_EQ(watch.look(1, {}, 20).intervalMs, 500);
    EXPECT_TRUE(watch.firstPictureShown());
    EXPECT_EQ(watch.look(-1, lost, 30).intervalMs, 100);
    // Bound again after giving up during the loss: the first good look says the device is new.
    watch.bound(40);
    EXPECT_FALSE(watch.firstPictureShown());
    const WatchStep again = watch.look(0, {}, 50);
    ASSERT_EQ(again.infoLines.size(), 1);
    EXPECT_EQ(again.infoLines[0],
              "[preview-present] the preview's presenter is made again on the new graphics "
              "device");
}

}  // namespace
}  // namespace tandra
