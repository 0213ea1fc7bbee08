// The service's audio set-up check in the real program under an X server, on a collection with a
// microphone: skipping after one choice changes nothing, finishing with Done applies the choice
// and leaves nothing pending, both mark the set-up seen; a page's name pictures that page and any
// other word ends with 2.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(OrbiskSetupRuns, SkipChangesNothingDoneAppliesTheChoiceAndAPageIsPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        const QJsonArray mic = newSourceValues(core, "tandra.audio_input", "Desk mic",
                                               {{"device", typedText("default")}}, true, {});
        ASSERT_TRUE(core.transact("Add Desk mic", mic));
        ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
    }
    const QRegularExpression line(
        R"(orbisk-setup: (skip|done) pending-before=\d+ pending-chosen=[1-9]\d* changed=(\d) pending-after=(\d+) seen=1\n)");
    const struct {
        const char* mode;
        const char* changed;
    } modes[] = {{"skip", "0"}, {"done", "1"}};
    for (const auto& one : modes) {
        const StudioEnded ended =
            studio.run({"--orbisk-setup", one.mode, "--snapshot", studio.scratch(QString("%1.png").arg(one.mode))});
        const std::string told = ended.output.toStdString();
        ASSERT_TRUE(ended.finished) << told;
        EXPECT_EQ(ended.code, 0) << told;
        const QRegularExpressionMatch read = line.match(ended.output);
        ASSERT_TRUE(read.hasMatch()) << told;
        EXPECT_EQ(read.captured(1), one.mode) << told;
        EXPECT_EQ(read.captured(2), one.changed) << told;
        EXPECT_TRUE(ended.output.contains("orbisk-setup: ok\n")) << told;
    }
    const QString picture = studio.scratch("summary.png");
    // Resized first when "--orbisk-setup-size" gives a width and a height.
    const StudioEnded page =
        studio.run({"--orbisk-setup", "summary", "--orbisk-setup-size", "960x720", "--snapshot", picture});
    ASSERT_TRUE(page.finished) << page.output.toStdString();
    EXPECT_EQ(page.code, 0) << page.output.toStdString();
    EXPECT_EQ(QImage(picture).size(), QSize(960, 720)) << page.output.toStdString();
    const StudioEnded wrong = studio.run({"--orbisk-setup", "later", "--snapshot", picture});
    ASSERT_TRUE(wrong.finished) << wrong.output.toStdString();
    EXPECT_EQ(wrong.code, 2) << wrong.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
