// The switches start-up hands the core, as read from the settings: decoding on the graphics card
// unless turned off, the WebView2 engine only for the engine number 1, and the web store folder
// in the data folder; the core has each of them.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/optional_core_entry.h"
#include "preview/widget/preview_widget.h"

namespace tandra {
namespace {

class StartSwitches : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
};

TEST_F(StartSwitches, TheCoreHasEverySwitch) {
    for (const char* name :
         {"core_set_hardware_decoding", "core_set_use_webview2", "core_set_web_store_dir"}) {
        EXPECT_NE(optionalCoreEntry<void()>(name), nullptr) << name;
    }
}

TEST_F(StartSwitches, VideosAreDecodedOnTheCardUnlessTurnedOff) {
    EXPECT_TRUE(PreviewWidget::hardwareDecoding());
    QSettings().setValue("performance/hwDecode", false);
    EXPECT_FALSE(PreviewWidget::hardwareDecoding());
    // The core's switch is found and takes the setting: it says the change in its log.
    testing::internal::CaptureStderr();
    PreviewWidget::applyHardwareDecoding();
    QSettings().setValue("performance/hwDecode", true);
    PreviewWidget::applyHardwareDecoding();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "media: decode videos on the graphics card: off\n"
              "media: decode videos on the graphics card: on\n");
}

TEST_F(StartSwitches, OnlyEngineNumberOneAsksForWebView2) {
    struct Case {
        QVariant stored;
        bool webView2;
    };
    const Case cases[] = {{QVariant(), false}, {0, false},
                          {1, true},           {QStringLiteral("1"), true},
                          {2, false},          {QStringLiteral("webview2"), false}};
    for (const Case& c : cases) {
        QSettings().remove("web/engine");
        if (c.stored.isValid()) {
            QSettings().setValue("web/engine", c.stored);
        }
        EXPECT_EQ(PreviewWidget::useWebView2(), c.webView2) << c.stored.toString().toStdString();
    }
    PreviewWidget::applyWebSettings();
}

TEST_F(StartSwitches, TheWebStoreLivesInTheDataFolder) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(PreviewWidget::webStoreFolder(), data + "/web-store");
}

}  // namespace
}  // namespace tandra
