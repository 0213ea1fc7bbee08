// The header bar on the offscreen platform, over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

TEST(HeaderBar, ShowsTheCanvasSizeAndRate) {
    const struct {
        QJsonObject canvas;
        const char* text;
    } cases[] = {
        {QJsonObject{{"resolution", QJsonArray{1920, 1080}},
                     {"fps", QJsonObject{{"num", 30000}, {"den", 1001}}}},
         "1920 × 1080  ·  29.97 fps"},
        {QJsonObject{{"resolution", QJsonArray{1280, 720}}}, "1280 × 720  ·  0 fps"},
        {QJsonObject{{"resolution", QJsonArray{1080, 1920}},
                     {"fps", QJsonObject{{"num", 24000}, {"den", 1001}}}},
         "1080 × 1920  ·  23.98 fps"},
        {QJsonObject{{"fps", QJsonObject{{"num", 60}, {"den", 0}}}}, "0 × 0  ·  60 fps"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderBar::canvasText(c.canvas), QString::fromUtf8(c.text));
    }
}

TEST(HeaderBar, SettersNeverEmitAndUndoFollowsTheCore) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    HeaderBar bar(client, QStringLiteral("<b>Show</b>"));
    auto* undo = bar.findChildren<QToolButton*>().value(0);
    for (QToolButton* button : bar.findChildren<QToolButton*>()) {
        if (button->toolTip().contains("undo", Qt::CaseInsensitive)) {
            undo = button;
        }
    }
    EXPECT_EQ(undo->toolTip(), "Nothing to undo");
    EXPECT_FALSE(undo->isEnabled());
    ASSERT_TRUE(client.transact(
        "Add Intro", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                            {"id", CoreClient::newId()},
                                            {"name", "Intro"}}}));
    EXPECT_EQ(undo->toolTip(), "Undo Add Intro");
    EXPECT_TRUE(undo->isEnabled());

    QSignalSpy record(&bar, &HeaderBar::recordToggled);
    QSignalSpy live(&bar, &HeaderBar::liveToggled);
    bar.setRecording(true, "Stop", "Recording");
    bar.setLive(true, "Live", "On air", false);
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(live.count(), 0);
    auto* recordButton = bar.findChild<QToolButton*>("RecordButton");
    EXPECT_TRUE(recordButton->isChecked());
    EXPECT_TRUE(bar.findChild<QToolButton*>("RecordPauseButton")->isVisibleTo(&bar));
    recordButton->click();
    ASSERT_EQ(record.count(), 1);
    EXPECT_FALSE(record.at(0).at(0).toBool());
}

TEST(HeaderBar, WorkspaceButtonsAreExclusiveAndNameTheirWorkspace) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    bar.setWorkspaces({"A", "B"}, "B");
    QSignalSpy requested(&bar, &HeaderBar::workspaceRequested);
    QToolButton* a = nullptr;
    QToolButton* b = nullptr;
    for (QToolButton* button : bar.findChild<QWidget*>("Segmented")->findChildren<QToolButton*>()) {
        (button->text() == "A" ? a : b) = button;
    }
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_TRUE(b->isChecked());
    a->click();
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), "A");
}

TEST(HeaderBar, AnnouncesPluginUpdatesOnTheSettingsButton) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    const struct {
        int count;
        const char* tooltip;
        bool dot;
    } cases[] = {{0, "Settings", false},
                 {1, "Settings (1 plugin update in the gallery)", true},
                 {3, "Settings (3 plugin updates in the gallery)", true}};
    auto* settings = bar.findChild<QToolButton*>("SettingsButton");
    for (const auto& c : cases) {
        bar.setPluginUpdates(c.count);
        EXPECT_EQ(settings->toolTip(), c.tooltip) << c.count;
        EXPECT_EQ(bar.findChild<QLabel*>("UpdateDot")->isVisibleTo(&bar), c.dot) << c.count;
    }
}

TEST(HeaderBar, WindowButtonsNeverTakeFocus) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    for (const char* name : {"WindowButton", "WindowCloseButton"}) {
        for (QToolButton* button : bar.findChildren<QToolButton*>(name)) {
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
        }
    }
    bar.resize(1600, 48);
    bar.layout()->activate();
    EXPECT_TRUE(bar.isDragArea(bar.findChild<QLabel*>("AppTitle")->geometry().center()));
    EXPECT_FALSE(bar.isDragArea(bar.findChild<QToolButton*>("LiveButton")->geometry().center()));
}

}  // namespace
}  // namespace tandra
