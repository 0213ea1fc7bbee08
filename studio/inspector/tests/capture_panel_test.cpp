// A window capture's rows in the inspector over a client in memory: the stored window stays the
// chosen one, and the match, pointer and keep-running rows each send one undo step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <atomic>
#include <memory>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::valuesOf;

const QString captureSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0c1");
const QString captureLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0c1");
const QString storedWindow = QStringLiteral("Tandra test#3A draft:tandra-test-nothing:nothing");

bool openWithWindowCapture(CoreClient& client) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, captureLayer, captureSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    return client.transact(
        "Capture",
        QJsonArray{QJsonObject{
                       {"cmd", "create_source"},
                       {"id", captureSource},
                       {"type_id", "tandra.window_capture"},
                       {"name", "Window"},
                       {"props",
                        QJsonObject{{"values", QJsonObject{{"window", typedText(storedWindow)},
                                                           {"priority", QJsonObject{{"t", "int"},
                                                                                    {"v", 1}}}}}}}},
                   layer});
}

TEST(CaptureRows, TheStoredWindowStaysChosenAndEachSwitchIsOneStep) {
    CoreClient client;
    ASSERT_TRUE(openWithWindowCapture(client));
    InspectorPanel panel(client);
    panel.showItem(captureLayer);
    FieldRow* target = panel.sourceRow("window");
    ASSERT_NE(target, nullptr);
    // Listed or gone, the entry shown stands for the stored window.
    EXPECT_EQ(target->choiceBox()->currentData().toString(), storedWindow);
    if (target->choiceBox()->currentText().endsWith("(not open)")) {
        EXPECT_EQ(target->choiceBox()->currentText(), "Tandra test: draft (not open)");
    }

    QComboBox* match = panel.sourceRow("priority")->choiceBox();
    EXPECT_EQ(match->currentData().toInt(), 1);
    match->setCurrentIndex(match->findData(2));
    emit match->activated(match->currentIndex());
    EXPECT_EQ(storedFloat(valuesOf(client, captureSource), "priority", -1), 2);
    EXPECT_EQ(client.undoLabel(), "Window match");

    QCheckBox* pointer = panel.sourceRow("cursor")->toggle();
    EXPECT_TRUE(pointer->isChecked());
    pointer->click();
    EXPECT_FALSE(storedBool(valuesOf(client, captureSource), "cursor", true));
    EXPECT_EQ(client.undoLabel(), "Show the pointer");

    QCheckBox* running = panel.sourceRow("keep_running_hidden")->toggle();
    EXPECT_FALSE(running->isChecked());
    running->click();
    EXPECT_TRUE(storedBool(valuesOf(client, captureSource), "keep_running_hidden", false));
    EXPECT_EQ(client.undoLabel(), "Keep running when hidden");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(running->isChecked());
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(pointer->isChecked());
}

bool capturesSound(CoreClient& client) {
    return client.readers().source(captureSource).value("audio").isObject();
}

TEST(CaptureRows, TheOwnSoundSwitchGivesTheWindowsSoundAChannelAndTakesItAway) {
    CoreClient client;
    ASSERT_TRUE(openWithWindowCapture(client));
    InspectorPanel panel(client);
    panel.showItem(captureLayer);
    ASSERT_NE(panel.sourceRow("capture_sound"), nullptr);
    QCheckBox* own = panel.sourceRow("capture_sound")->toggle();
    EXPECT_EQ(own->objectName(), "CaptureOwnSound");
    EXPECT_EQ(own->text(), "Capture the window's sound");
    EXPECT_FALSE(own->isChecked());
    bool noted = false;
    for (const QLabel* label : panel.findChildren<QLabel*>("Muted")) {
        noted = noted || label->text().startsWith("Desktop audio may already include it");
    }
    EXPECT_TRUE(noted) << "the note under the switch";

    own->click();
    EXPECT_TRUE(capturesSound(client));
    EXPECT_EQ(client.undoLabel(), "Capture the window's sound");
    // The form is built again from the committed state: the new switch shows the sound on.
    ASSERT_TRUE(testing_support::eventually([&] {
        FieldRow* row = panel.sourceRow("capture_sound");
        return row != nullptr && row->toggle() != own && row->toggle()->isChecked();
    }));
    own = panel.sourceRow("capture_sound")->toggle();
    own->click();
    EXPECT_FALSE(capturesSound(client));
    ASSERT_TRUE(testing_support::eventually([&] {
        FieldRow* row = panel.sourceRow("capture_sound");
        return row != nullptr && row->toggle() != own && !row->toggle()->isChecked();
    }));
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(capturesSound(client));
    EXPECT_TRUE(testing_support::eventually([&] {
        FieldRow* row = panel.sourceRow("capture_sound");
        return row != nullptr && row->toggle()->isChecked();
    })) << "an undo shows on the switch";
}

TEST(CaptureRows, TheTargetListComesFromTheSharedListingAndFindsTheStoredWindow) {
    capture::ListSources fake;
    fake.displays = [] {
        return QJsonArray{QJsonObject{
            {"id", "d1"}, {"name", "Left"}, {"width", 1920}, {"height", 1080}, {"primary", true}}};
    };
    fake.windows = [] {
        return QJsonArray{
            QJsonObject{{"title", "Notes"}, {"class", "notes"}, {"exe", "notes"}, {"path", ""}},
            QJsonObject{{"title", "Tandra test: draft"},
                        {"class", "tandra-test-nothing"},
                        {"exe", "nothing"},
                        {"path", ""}}};
    };
    fake.chooser = [] { return 0; };
    capture::CaptureLists& lists = capture::CaptureLists::instance();
    lists.setSources(fake, true);
    CoreClient client;
    ASSERT_TRUE(openWithWindowCapture(client));
    InspectorPanel panel(client);
    panel.showItem(captureLayer);
    // The form asked for a listing; once it arrives the form lists what it found.
    ASSERT_TRUE(testing_support::eventually([&] {
        FieldRow* target = panel.sourceRow("window");
        return target != nullptr && target->choiceBox()->count() == 2;
    }));
    QComboBox* target = panel.sourceRow("window")->choiceBox();
    EXPECT_EQ(target->currentData().toString(), storedWindow);
    EXPECT_EQ(target->currentText(), "Tandra test: draft · nothing");
    EXPECT_EQ(target->itemText(0), "Notes · notes");
    lists.setSources({}, false);
}

TEST(CaptureRows, TheTargetListsRefreshButtonListsTheWindowsAgain) {
    auto windows = std::make_shared<std::atomic<int>>(0);
    capture::ListSources fake;
    fake.displays = [] { return QJsonArray(); };
    fake.windows = [windows] {
        ++*windows;
        return QJsonArray{
            QJsonObject{{"title", "Notes"}, {"class", "notes"}, {"exe", "notes"}, {"path", ""}}};
    };
    fake.chooser = [] { return 0; };
    capture::CaptureLists& lists = capture::CaptureLists::instance();
    lists.setSources(fake, true);
    CoreClient client;
    ASSERT_TRUE(openWithWindowCapture(client));
    InspectorPanel panel(client);
    panel.showItem(captureLayer);
    ASSERT_TRUE(testing_support::eventually([&] { return lists.isLoaded(); }));
    QToolButton* again = panel.findChild<QToolButton*>("RefreshTargets");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->toolTip(), "Look for windows again");
    const int before = windows->load();
    const QString undo = client.undoLabel();
    panel.findChild<QToolButton*>("RefreshTargets")->click();
    EXPECT_TRUE(testing_support::eventually([&] { return windows->load() > before; }));
    EXPECT_EQ(client.undoLabel(), undo);
    lists.setSources({}, false);
}

}  // namespace
}  // namespace tandra
