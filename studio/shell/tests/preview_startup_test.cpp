// Start-up's and the quit's preview steps over the process's own present policy, on a settings
// store in a scratch folder: a run that died while drawing on the graphics card keeps the next
// clean runs on the compatible way, and each clean end counts one of them down.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "preview/presentation/present_policy.h"
#include "shell/app_identity.h"
#include "shell/preview_startup.h"

namespace tandra::previewstartup {
namespace {

const QString key = QStringLiteral("10de:2684|driver 1|linux debian 12 6.1|xcb");

class PreviewStartup : public testing::Test {
  protected:
    void SetUp() override {
        identity::applyNames();
        qputenv("TANDRA_SETTINGS_DIR", QDir(home.path()).filePath("settings").toUtf8());
        identity::chooseSettingsStore();
        // The test environment pins the policy; here the stored records decide.
        switchValue = qgetenv("TANDRA_PREVIEW_PRESENT");
        qunsetenv("TANDRA_PREVIEW_PRESENT");
    }
    void TearDown() override { qputenv("TANDRA_PREVIEW_PRESENT", switchValue); }

    QTemporaryDir home;
    QByteArray switchValue;
};

TEST_F(PreviewStartup, ARunThatDiedDrawingOnTheCardIsFoundAtStartAndCountedDownByCleanEnds) {
    // The last run wrote its marker while it drew on the card and never reached its clean end.
    QSettings().setValue("previewDrawing/active/key", key);

    applyBeforeWindow({});
    QSettings settings;
    EXPECT_FALSE(settings.contains("previewDrawing/active/key"));
    EXPECT_EQ(settings.value("previewDrawing/crash/key").toString(), key);
    EXPECT_EQ(settings.value("previewDrawing/crash/cleanRunsLeft").toInt(), 3);

    // The preview that asks next is kept off the card, and the status bar's note says why.
    QString reason;
    EXPECT_FALSE(presentPolicy::allowed(key, &reason));
    EXPECT_EQ(reason, PresentPolicy::crashReason());
    EXPECT_EQ(presentPolicy::noteTitle(), QStringLiteral("Preview: compatibility drawing"));
    EXPECT_TRUE(presentPolicy::noteText().startsWith(PresentPolicy::crashReason()));

    // A marker this run writes is not taken for a crash by a second look in the same run.
    presentPolicy::markActive(key, true);
    applyBeforeWindow({});
    EXPECT_EQ(QSettings().value("previewDrawing/crash/cleanRunsLeft").toInt(), 3);

    // The clean end takes this run's marker away and counts one compatible run down.
    cleanEnd();
    QSettings after;
    EXPECT_FALSE(after.contains("previewDrawing/active/key"));
    EXPECT_EQ(after.value("previewDrawing/crash/cleanRunsLeft").toInt(), 2);
}

TEST(PreviewStartupSwitches, OnlyAPictureRunThatGrabsTheWidgetDrawsTheCompatibleWay) {
    const struct {
        QStringList arguments;
        bool compatible;
    } cases[] = {
        {{}, false},
        {{"--collection", "/tmp/c"}, false},
        {{"--snapshot", "/tmp/shot.png"}, true},
        {{"--collection", "/tmp/c", "--snapshot", "/tmp/shot.png"}, true},
        {{"--snapshot", "/tmp/shot.png", "--from-screen"}, false},
        {{"--from-screen", "--snapshot", "/tmp/shot.png"}, false},
        // The other picture modes draw dialogs, not the preview.
        {{"--snapshot-obs-picker", "--obs-dir", "/tmp/o"}, false},
        {{"--snapshot-manage-collections"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wantsCompatiblePresentation(c.arguments), c.compatible)
            << c.arguments.join(" ").toStdString();
    }
}

}  // namespace
}  // namespace tandra::previewstartup
