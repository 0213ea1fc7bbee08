// The desktop notices' judge, on a clock the test moves.

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "window/notices/notice_center.h"

namespace tandra::notices {
namespace {

struct Scratch {
    Scratch() { testing_support::keepSettingsIn(folder.path()); }
    QTemporaryDir folder;
};

struct Judged {
    Judged() {
        center.setClock([this] { return clock; });
        Settings on = center.settings();
        on.enabled = true;
        center.setSettings(on);
    }
    Scratch scratch;
    Center center;
    qint64 clock = 0;
    QSignalSpy spy{&center, &Center::notice};
    QString lastTitle() const { return spy.last().at(1).toString(); }
    QString lastDetail() const { return spy.last().at(2).toString(); }
};

TEST(NoticeCenter, OffUntilTheUserTurnsThemOn) {
    Scratch scratch;
    Center center;
    QSignalSpy spy(&center, &Center::notice);
    EXPECT_FALSE(center.settings().enabled);
    EXPECT_EQ(center.settings().corner, "top_right");
    center.sceneChanged("Intro");
    EXPECT_EQ(spy.count(), 0);
    center.showTest();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 0);
    EXPECT_EQ(spy.last().at(1).toString(), "Notices are on");
    EXPECT_EQ(spy.last().at(2).toString(), "This is how they look.");
}

TEST(NoticeCenter, AGroupTurnedOffStaysQuietButTheTestStillShows) {
    Judged j;
    Settings s = j.center.settings();
    s.off = {"scene"};
    j.center.setSettings(s);
    j.center.sceneChanged("Intro");
    EXPECT_EQ(j.spy.count(), 0);
    j.center.showTest();
    EXPECT_EQ(j.spy.count(), 1);
    j.center.sceneChanged(QString());
    j.center.streamEnded();
    EXPECT_EQ(j.spy.count(), 2);
}

TEST(NoticeCenter, RepeatsWithin1500MsAreDropped) {
    Judged j;
    j.center.sceneChanged("Intro");
    j.clock = 1499;
    j.center.sceneChanged("Intro");
    EXPECT_EQ(j.spy.count(), 1);
    j.center.sceneChanged("Outro");
    EXPECT_EQ(j.spy.count(), 2);
    // The suppressed repeat did not refresh the time.
    j.clock = 1600;
    j.center.sceneChanged("Intro");
    EXPECT_EQ(j.spy.count(), 3);
    j.clock = 3100;
    j.center.sceneChanged("Intro");
    EXPECT_EQ(j.spy.count(), 4);
}

TEST(NoticeCenter, FramesDroppingAndAStrugglingConnection) {
    Judged j;
    j.center.liveStarted("Twitch, YouTube");
    EXPECT_EQ(j.lastTitle(), "You're live");
    EXPECT_EQ(j.lastDetail(), "On Twitch, YouTube");
    const int live = j.spy.count();
    j.center.streamHealth(0, false);
    EXPECT_EQ(j.spy.count(), live);
    j.clock = 1000;
    j.center.streamHealth(5, false);
    ASSERT_EQ(j.spy.count(), live + 1);
    EXPECT_EQ(j.lastTitle(), "Dropping frames");
    EXPECT_EQ(j.lastDetail(), "Your stream is losing frames.");
    j.clock = 9000;
    j.center.streamHealth(9, false);
    EXPECT_EQ(j.spy.count(), live + 1);
    // Ten seconds without a rise clear the state, but the next notice waits out 30 s.
    j.clock = 19500;
    j.center.streamHealth(9, false);
    j.clock = 20000;
    j.center.streamHealth(12, false);
    EXPECT_EQ(j.spy.count(), live + 1);
    j.clock = 31000;
    j.center.streamHealth(12, false);
    j.clock = 32000;
    j.center.streamHealth(20, false);
    ASSERT_EQ(j.spy.count(), live + 2);

    j.center.streamHealth(20, true);
    ASSERT_EQ(j.spy.count(), live + 3);
    EXPECT_EQ(j.lastTitle(), "Connection is struggling");
    j.clock = 33000;
    j.center.streamHealth(20, true);
    j.center.streamHealth(20, false);
    j.clock = 40000;
    j.center.streamHealth(20, true);
    EXPECT_EQ(j.spy.count(), live + 3);
}

TEST(NoticeCenter, ACaptureNoticeOncePerSequence) {
    Judged j;
    j.center.captureNotice(7, "Display capture is getting 20 fps, not 60", "Why");
    j.center.captureNotice(7, "Display capture is getting 20 fps, not 60", "Why");
    EXPECT_EQ(j.spy.count(), 1);
    j.center.captureNotice(0, QString(), QString());
    j.clock = 1500;
    j.center.captureNotice(7, "Display capture is getting 20 fps, not 60", "Why");
    EXPECT_EQ(j.spy.count(), 2);
    EXPECT_EQ(j.spy.last().at(0).toInt(), int(CaptureStarved));
}

TEST(NoticeCenter, NamesFilesAndDestinations) {
    Judged j;
    j.center.destinationStopped(QString(), "The server refused the key.");
    EXPECT_EQ(j.lastTitle(), "Couldn't go live");
    EXPECT_EQ(j.lastDetail(), "The server refused the key.");
    j.center.destinationStopped("Backup", "Gone");
    EXPECT_EQ(j.lastTitle(), "Backup stopped");
    j.center.recordingSaved("/home/me/Videos/2026-12-28 13-00-00.mp4");
    EXPECT_EQ(j.lastTitle(), "Recording saved");
    EXPECT_EQ(j.lastDetail(), "2026-12-28 13-00-00.mp4");
    EXPECT_EQ(j.spy.last().at(0).toInt(), int(RecordingSaved));
    j.center.micChanged("Mic <b>", true);
    EXPECT_EQ(j.lastTitle(), "Mic muted");
    EXPECT_EQ(j.lastDetail(), "Mic <b>");
}

TEST(NoticeSettings, StoredAndReadBack) {
    Scratch scratch;
    QSettings().setValue("notices/corner", "middle");
    EXPECT_EQ(Settings::load().corner, "top_right");
    Settings s;
    s.enabled = true;
    s.corner = "bottom_left";
    s.screen = "HDMI-1";
    s.off = {"mic", "health"};
    s.save();
    const Settings read = Settings::load();
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.corner, "bottom_left");
    EXPECT_EQ(read.screen, "HDMI-1");
    EXPECT_EQ(read.off, QStringList({"mic", "health"}));
    EXPECT_FALSE(read.allows(MicOn));
    EXPECT_TRUE(read.allows(SceneChanged));
    EXPECT_EQ(eventKey(13), QString());
    EXPECT_EQ(eventKey(12), "sound");
    EXPECT_EQ(eventKeys().size(), 9);
    EXPECT_EQ(eventLabel("health"), "Dropped frames or a slow connection");
    EXPECT_EQ(eventLabel("other"), "other");
}

}  // namespace
}  // namespace tandra::notices
