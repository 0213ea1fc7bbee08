// The mixer layout pictures of the new-source card's switch in the real program under an X
// server: a mixer panel of its own, in the view asked for (kept in the settings as the user's
// mixer view), pictured at the size asked for, or at its own size for the layout when the size
// isn't a width and a height.

#include <gtest/gtest.h>

#include <QImage>
#include <QSettings>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

struct LayoutCase {
    const char* value;
    QStringList more;
    const char* view;
    QSize size;
};

TEST(NewSourceCardLayoutRuns, TheMixerIsPicturedInItsViewAtItsSize) {
    const LayoutCase cases[] = {
        {"compact", {}, "compact", {360, 520}},
        {"mixer", {"--mixer-size", "400"}, "rows", {760, 400}},
        {"mixer", {"--mixer-view", "vertical", "--mixer-size", "640x300"}, "vertical", {640, 300}},
    };
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(std::string(layout.value) + " " + layout.more.join(' ').toStdString());
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const QString picture = studio.scratch("mixer.png");
        const StudioEnded ended =
            studio.run(QStringList{"--new-source-card", layout.value, "--snapshot", picture} + layout.more);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        const QImage shot(picture);
        ASSERT_FALSE(shot.isNull()) << ended.output.toStdString();
        EXPECT_EQ(shot.size() / shot.devicePixelRatio(), layout.size) << ended.output.toStdString();
        const QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
        EXPECT_EQ(kept.value("mixer/view").toString(), QString::fromLatin1(layout.view));
    }
}

}  // namespace
}  // namespace tandra::selftest
