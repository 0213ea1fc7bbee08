// The stream info manager's hook in the real program under an X server: the manager is pictured,
// its update button pressed and its tags filled at a given width with the chip row measured, or
// its category search opened and that pop-up pictured instead.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "selftest/hooks/live/stream_info_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(StreamInfoRuns, TheManagerIsPicturedAfterItsUpdateTagsAndSearchSteps) {
    EXPECT_EQ(streamInfoTags("cozy,,music,"), QStringList({"cozy", "music"}));
    EXPECT_EQ(streamInfoTags(",,"), QStringList());

    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const struct {
        QStringList arguments;
        QStringList lines;  // patterns the output must hold
    } cases[] = {
        {{"--stream-info"}, {}},
        {{"--stream-info", "--stream-info-apply", "--stream-info-tags", "cozy,music,,late night", "--stream-info-width",
          "640", "--wait", "400"},
         {R"(stream-info: update enabled (true|false)\n)",
          R"(stream-info: window 640x\d+, chip row \d+x\d+, \d+ of \d+ chips inside, row inside window: (yes|no)\n)"}},
        {{"--stream-info", "--stream-info-search", "Just"}, {}},
    };
    for (const auto& one : cases) {
        const QString picture = studio.scratch("manager.png");
        QFile::remove(picture);
        const StudioEnded ended = studio.run(one.arguments + QStringList{"--snapshot", picture});
        const std::string told = one.arguments.join(' ').toStdString() + "\n" + ended.output.toStdString();
        ASSERT_TRUE(ended.finished) << told;
        EXPECT_EQ(ended.code, 0) << told;
        EXPECT_FALSE(QImage(picture).isNull()) << told;
        for (const QString& line : one.lines) {
            EXPECT_TRUE(QRegularExpression(line).match(ended.output).hasMatch()) << line.toStdString() << "\n" << told;
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
