// The dialog picture hooks in the real program under an X server the test starts: each dialog is
// opened as the studio opens it, pictured and closed; and the follow test's timed end. Each test
// runs a few launches only, so that none comes near a minute on a loaded machine.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QSettings>

#include "preview/transitions/transition_settings.h"
#include "selftest/hooks/settings/dialog_pictures.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

void expectPictured(StudioRun& studio, const char* hook) {
    SCOPED_TRACE(hook);
    const QString picture = studio.scratch(QString(hook).mid(2) + ".png");
    const StudioEnded ended = studio.run({"--snapshot", picture, hook});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QImage written(picture);
    EXPECT_FALSE(written.isNull());
    EXPECT_LT(written.width(), 1000) << "the dialog, not the window";
}

TEST(DialogPictures, TheModalAndFirstRunDialogsArePictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const char* hook : {"--permissions", "--manage-layouts"}) {
        expectPictured(studio, hook);
    }
    // A picture that cannot be written ends the run with 3.
    const StudioEnded missing = studio.run({"--snapshot", studio.scratch("no/such/folder/layouts.png"), "--manage-layouts"});
    ASSERT_TRUE(missing.finished) << missing.output.toStdString();
    EXPECT_EQ(missing.code, 3);
    // The title bar's choices are told whatever became of the picture.
    EXPECT_TRUE(missing.output.contains("layouts: title bar")) << missing.output.toStdString();
}

TEST(DialogPictures, TheDialogsShownOnTheWindowArePicturedOpen) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const char* hook : {"--avatars", "--stream-delay", "--remote-control"}) {
        expectPictured(studio, hook);
    }
}

// "--stream-delay-on" switches the delay on at 90 s before the dialog shows; "--remote-control-pair"
// allows the home network and asks for a pairing before its dialog is pictured.
TEST(DialogPictures, TheDelayOnAndPairingVariantsSetUpFirst) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const char* hook : {"--stream-delay-on", "--remote-control-pair"}) {
        expectPictured(studio, hook);
    }
    const QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_TRUE(kept.value("stream/delay_on").toBool());
    EXPECT_EQ(kept.value("stream/delay_secs").toInt(), 90);
}

// "--stream-delay-stop" pictures, in place of the dialog, the question a stream 60 s behind asks as
// it ends, shown without waiting for an answer: the run still ends with its picture.
TEST(DialogPictures, TheStopQuestionOfADelayedStreamIsPicturedInPlaceOfTheDialog) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const char* hook : {"--stream-delay", "--stream-delay-stop"}) {
        expectPictured(studio, hook);
    }
    const QImage dialog(studio.scratch("stream-delay.png"));
    const QImage question(studio.scratch("stream-delay-stop.png"));
    EXPECT_NE(question.size(), dialog.size()) << "the question, not the dialog";
}

TEST(DialogPictures, TheImportSheetOfAFileIsPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // No package: the sheet says so, and is pictured saying it.
    QFile bogus(studio.scratch("not-a-package.tandrapack"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a package");
    bogus.close();
    const QString picture = studio.scratch("import-sheet.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--import-sheet", bogus.fileName()});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QImage written(picture);
    EXPECT_FALSE(written.isNull());
    EXPECT_LT(written.width(), 1000) << "the sheet, not the window";
}

TEST(DialogPictures, TheSampleStingerCarriesTheMatteItsLayoutNames) {
    const QJsonObject plain = sampleStinger(QString());
    EXPECT_EQ(plain.value("type").toString(), "stinger");
    EXPECT_EQ(plain.value("name").toString(), "Ink Splash");
    EXPECT_EQ(plain.value("point").toObject(), (QJsonObject{{"unit", "ms"}, {"at", 800}}));
    EXPECT_EQ(plain.value("duration_ms").toInt(-1), 0);
    EXPECT_FALSE(plain.contains("matte"));
    EXPECT_FALSE(sampleStinger("stacked").value("matte").toObject().contains("path"));
    EXPECT_EQ(sampleStinger("stacked").value("matte").toObject().value("kind").toString(), "stacked");
    const QJsonObject file = sampleStinger("file").value("matte").toObject();
    EXPECT_FALSE(file.value("path").toString().isEmpty());
    EXPECT_FALSE(file.value("invert").toBool(true));
    // What the dialog reads of it.
    const StingerSettings read = readStingerSettings(sampleStinger("file"));
    EXPECT_EQ(read.name, "Ink Splash");
    EXPECT_EQ(read.at, 800);
    EXPECT_FALSE(read.unitFrames);
    EXPECT_EQ(read.matteKind, "file");
}

TEST(DialogPictures, TheStingerDialogAndTheFollowTestsEnd) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString stinger = studio.scratch("stinger.png");
    const StudioEnded pictured = studio.run({"--snapshot-stinger", stinger});
    ASSERT_TRUE(pictured.finished) << pictured.output.toStdString();
    EXPECT_EQ(pictured.code, 0) << pictured.output.toStdString();
    EXPECT_FALSE(QImage(stinger).isNull());
    const QString matted = studio.scratch("stinger-matte.png");
    const StudioEnded withMatte = studio.run({"--snapshot-stinger", matted, "--stinger-layout", "file"});
    ASSERT_TRUE(withMatte.finished) << withMatte.output.toStdString();
    EXPECT_EQ(withMatte.code, 0) << withMatte.output.toStdString();
    EXPECT_FALSE(QImage(matted).isNull());
    const StudioEnded unwritten = studio.run({"--snapshot-stinger", studio.scratch("no/such/stinger.png")});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3) << "the dialog was rejected all the same, and the run ended";

    // Without a login to sign in with, the follow test ends at once with its own code.
    QProcessEnvironment withoutLogin = studio.environment();
    withoutLogin.remove("TANDRA_TEST_CREDENTIALS");
    const StudioEnded follow = studio.run({"--follow-test", "--follow-seconds", "1"}, withoutLogin);
    ASSERT_TRUE(follow.finished) << follow.output.toStdString();
    EXPECT_EQ(follow.code, 10);
}

}  // namespace
}  // namespace tandra::selftest
