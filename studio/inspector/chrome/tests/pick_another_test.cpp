// "Pick another…" over a core in memory: the handler the window registers selects the layer,
// brings up the inspector's dock and gives the capture's target list the focus; it lapses with
// its owner.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "inspector/chrome/pick_another.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "sources/capture_switch/capture_switch.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

const QString pickedCapture = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f1");
const QString pickedLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f1");

bool openWithPickedCapture(CoreClient& client) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, pickedLayer, pickedCapture);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    return client.transact("Capture", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                             {"id", pickedCapture},
                                                             {"type_id", "tandra.window_capture"},
                                                             {"name", "Window"}},
                                                 layer});
}

TEST(PickAnother, TheLayerComesUpInTheInspectorWithItsTargetListFocused) {
    CoreClient client;
    ASSERT_TRUE(openWithPickedCapture(client));
    QMainWindow window;
    auto* dock = new QDockWidget(&window);
    auto* inspector = new InspectorPanel(client);
    dock->setWidget(inspector);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    dock->hide();
    QString selected;
    {
        QObject owner;
        installPickAnother(&owner, inspector, [&](const QString& id) { selected = id; });
        ASSERT_TRUE(capture::hasPickAnotherHandler());
        QSignalSpy listed(&capture::CaptureLists::instance(), &capture::CaptureLists::arrived);
        capture::pickAnother(pickedLayer);
        EXPECT_EQ(selected, pickedLayer);
        EXPECT_TRUE(dock->isVisible());
        ASSERT_NE(inspector->sourceRow("window"), nullptr);
        EXPECT_TRUE(testing_support::eventually([&] {
            FieldRow* row = inspector->sourceRow("window");
            return row != nullptr && row->choiceBox()->hasFocus();
        })) << "the target list has the focus";
        // The fresh listing the form asked for builds it anew: the new list has the focus too.
        ASSERT_TRUE(testing_support::eventually([&] { return listed.count() > 0; }));
        EXPECT_TRUE(testing_support::eventually([&] {
            FieldRow* row = inspector->sourceRow("window");
            return row != nullptr && row->choiceBox()->hasFocus();
        }));
    }
    // Its owner gone, the handler lapses.
    EXPECT_FALSE(capture::hasPickAnotherHandler());
    selected.clear();
    capture::pickAnother(pickedLayer);
    EXPECT_TRUE(selected.isEmpty());
}

TEST(PickAnother, ALayerWithoutATargetListRevealsNothing) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel inspector(client);
    inspector.showItem(testing_support::textLayer);
    EXPECT_FALSE(revealCaptureTargets(inspector));
}

}  // namespace
}  // namespace tandra
