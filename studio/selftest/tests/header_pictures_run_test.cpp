// The header bar's picture hooks in the real program under an X server the test starts: the
// button is clicked as a user would, and what it opened is pictured and closed.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(HeaderPictures, WhatTheButtonOpensIsPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const char* hook : {"--destinations"}) {
        SCOPED_TRACE(hook);
        const QString picture = studio.scratch(QString(hook).mid(2) + ".png");
        const StudioEnded ended = studio.run({"--snapshot", picture, hook});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        const QImage written(picture);
        EXPECT_FALSE(written.isNull());
        // A menu or a sheet, not the whole window.
        EXPECT_LT(written.width(), 1000) << written.width();
    }
}

}  // namespace
}  // namespace tandra::selftest
