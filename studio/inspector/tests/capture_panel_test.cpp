// A window capture's rows in the inspector over a client in memory: the stored window stays the
// chosen one, and the match, pointer and keep-running rows each send one undo step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolButton>

#include <atomic>
#include <memory>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"
#include "theme/theme_manager.h"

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

// A display capture imported from another computer, its display not picked here yet: the status
// line names the display by its long id, and the form still fits the dock's width (nothing cut
// at the right: not the layer's size, not the framings' button), the note wrapped whole.
TEST(CaptureRows, ADisplayNotPickedYetLeavesTheFormWhole) {
    ThemeManager::instance().applyToApplication();
    const QString otherComputers =
        QStringLiteral("\\\\?\\DISPLAY#HPN3525#5&468c2f0&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}");
    const struct {
        const char* name;
        QString display;
        QString note;
    } cases[] = {
        {"a display of another computer", otherComputers,
         QStringLiteral("the display \u201c%1\u201d is not connected").arg(otherComputers)},
        {"a display of this one", QString(), QStringLiteral("1920 \u00d7 1080")},
    };
    capture::ListSources fake;
    fake.displays = [] {
        return QJsonArray{QJsonObject{
            {"id", "d1"}, {"name", "Left"}, {"width", 1920}, {"height", 1080}, {"primary", true}}};
    };
    fake.windows = [] { return QJsonArray(); };
    fake.chooser = [] { return 0; };
    capture::CaptureLists& lists = capture::CaptureLists::instance();
    lists.setSources(fake, true);
    const auto unlist = qScopeGuard([&lists] { lists.setSources({}, false); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoreClient client;
        const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject layer = testing_support::fullLayer(ids.one, canvas, captureLayer, captureSource);
        QJsonObject item = layer.value("item").toObject();
        item.insert("scene_item_id", 2);
        layer.insert("item", item);
        QJsonObject values;
        if (!c.display.isEmpty()) {
            values.insert("obs_settings",
                          QJsonObject{{"t", "opaque"}, {"v", QJsonObject{{"monitor_id", c.display}}}});
        }
        ASSERT_TRUE(client.transact(
            "Capture", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                              {"id", captureSource},
                                              {"type_id", "tandra.display_capture"},
                                              {"name", "Display Capture"},
                                              {"props", QJsonObject{{"values", values}}}},
                                  layer}));
        InspectorPanel panel(client);
        panel.setStatusTextHook([&c](const QString&) { return c.note; });
        // The dock's width in a 1440-pixel window.
        panel.resize(320, 900);
        panel.show();
        ASSERT_TRUE(testing_support::exposed(&panel));
        panel.showItem(captureLayer);
        auto* scroll = panel.findChild<QScrollArea*>("InspectorScroll");
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(testing_support::eventually([&] {
            QLabel* status = panel.liveStatus();
            return status != nullptr && QString(status->text()).remove(QChar(0x200B)) == c.note;
        }));
        EXPECT_TRUE(testing_support::eventually([&] { return scroll->widget()->width() <= scroll->viewport()->width(); }))
            << scroll->widget()->width() << " wide in " << scroll->viewport()->width();
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
        // The wrapped note's height is fitted once it has wrapped.
        EXPECT_TRUE(testing_support::eventually([&] { return testing_support::cutOrOverlapping(panel).empty(); }))
            << testing_support::cutOrOverlapping(panel);
    }
}

}  // namespace
}  // namespace tandra
