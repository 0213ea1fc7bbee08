// The new-source card over the main window's mixer in the real program under an X server: the
// scripted check passes every step, a picture run pictures the card asking about a media clip
// with the window around it, and a value it doesn't know ends the run before it starts.

#include <gtest/gtest.h>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(NewSourceCardRuns, TheCardAsksWhenItShouldAndStaysQuietOtherwise) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--new-source-card", "check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const char* check :
         {"a new microphone is asked about", "Apply writes Live only (Viewers, not in VOD)", "one undo puts it back",
          "closing keeps what's set", "a duplicate isn't asked about", "opening a collection asks nothing",
          "not while the walkthrough is open", "back on: a media clip is asked about (No slider, In VOD)",
          "two new sources: the first now, one waiting", "each asked once", "the card's Don't ask saves it and closes",
          "clicking it makes it Live only (No slider, not in VOD)", "undo puts it back in the VOD",
          "a Not sent source shows Not sent"}) {
        EXPECT_TRUE(ended.output.contains(QStringLiteral("new-source-card: ok   %1\n").arg(check))) << check << "\n"
                                                                                                 << ended.output.toStdString();
    }
    EXPECT_FALSE(ended.output.contains("new-source-card: FAIL")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("\nnew-source-card: ok\n")) << ended.output.toStdString();
}

TEST(NewSourceCardRuns, APictureRunShowsTheCardAskingAboutTheNewClip) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("card.png");
    const StudioEnded ended = studio.run({"--new-source-card", "media", "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    testing::expectPictures(studio.scratch(""), {"card.png", "card-window.png"});
}

TEST(NewSourceCardRuns, AValueItDoesntKnowEndsTheRunWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--new-source-card", "sideways"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("new-source-card:")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
