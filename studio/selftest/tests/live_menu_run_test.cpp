// The live menu check in the real program under an X server: the menu built from a live status
// file shows a row and a Reconnect entry per destination, its end entry asks before anything
// ends, and a file that can't be read ends the run with 5.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(LiveMenuRuns, TheMenuOfAStatusFileListsEachDestinationAndItsEndAsks) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString status = studio.scratch("status.json");
    QFile file(status);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"live":true,"canvases":[)"
               R"({"destination_id":"es0","destination":"Server A","state":"live"},)"
               R"({"destination_id":"es1","destination":"Server B","state":"reconnecting","reconnect_attempt":2}]})");
    file.close();
    const QString picture = studio.scratch("menu.png");
    const StudioEnded ended = studio.run({"--live-menu", status, "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("live-menu: ok rows=[Server A · live | Server B · reconnecting (attempt 2)] "
                                      "end=End stream… add=yes asked=yes buttons=[Yes, No] "
                                      "reconnect=[Server A, Server B]\n"))
        << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());

    const StudioEnded unreadable = studio.run({"--live-menu", studio.scratch("missing.json"), "--snapshot", picture});
    ASSERT_TRUE(unreadable.finished) << unreadable.output.toStdString();
    EXPECT_EQ(unreadable.code, 5) << unreadable.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
