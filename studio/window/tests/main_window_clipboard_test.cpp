// Copying and pasting a layer's style and transform from the main window's shortcuts, over a
// collection in memory on the offscreen platform.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QTest>

#include "core/core_client.h"
#include "panels/layer_clipboard.h"
#include "panels/style_clipboard.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

const QString kRed = testing_support::redSource;
const QString kFull = testing_support::redLayer;
const QString kA = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e401");
const QString kB = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e402");
const QString kLocked = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e403");

// Scene One: the red layer filling the canvas, and free layers A (half opaque), B and a locked
// one, each a quarter of the canvas high at its own place.
class Clipboard : public testing::Test {
  protected:
    void SetUp() override {
        QApplication::clipboard()->clear();
        // The copied style is the process's: none from an earlier test.
        style::forget();
        layerclip::forget();
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(client.transact(
            "Layers", QJsonArray{layer(kA, 2, {0.1, 0.1}, R"({"opacity":0.5})"),
                                 layer(kB, 3, {0.9, 0.5}, "{}"),
                                 layer(kLocked, 4, {0.5, 0.6}, R"({"locked":true})")}));
        window = std::make_unique<MainWindow>(client, "Test", QString());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(testing_support::active(window.get()));
    }

    QJsonObject layer(const QString& id, int number, QPointF pos, const char* extra) {
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, id, kRed);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", number);
        item.insert("placement", testing_support::freePlacement(pos, 0.25));
        const QJsonObject more = QJsonDocument::fromJson(extra).object();
        for (auto it = more.begin(); it != more.end(); ++it) {
            item.insert(it.key(), it.value());
        }
        add.insert("item", item);
        return add;
    }
    QJsonObject item(const QString& id) const {
        for (const QJsonValue& value : client.readers().mainItems(ids.one)) {
            if (value.toObject().value("id").toString() == id) {
                return value.toObject();
            }
        }
        return {};
    }
    QJsonValue pos(const QString& id) const {
        return item(id).value("placement").toObject().value("transform").toObject().value("pos");
    }
    void select(const QString& id) { window->mainPreview()->setSelectedItem(id); }
    void keys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(window.get(), key, modifiers);
    }
    QString toast() const { return window->toast()->text(); }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Clipboard, NothingHappensWithoutASelectedLayerAndAPasteBeforeACopySaysSo) {
    select(QString());
    keys(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    keys(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->toast()->isVisible());

    select(kB);
    keys(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(toast(), "No style copied yet: right-click a layer, Copy style");
    keys(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(toast(), "No transform copied yet: right-click a layer, Transform, Copy transform");
}

TEST_F(Clipboard, ATransformPastesOntoTheSelectionAndLeavesLockedLayersAsTheyAre) {
    select(kA);
    keys(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(toast(), "Copied the transform");

    select(kB);
    keys(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(toast(), "Pasted the transform");
    EXPECT_EQ(pos(kB), pos(kA));
    EXPECT_EQ(client.undoLabel(), "Paste transform");

    // The selection holds the selected layer: all of it is the target, the locked one left.
    const QJsonValue lockedAt = pos(kLocked);
    client.undo();
    client.setLayerSelection({kB, kLocked, kFull});
    keys(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pos(kB), pos(kA));
    EXPECT_EQ(pos(kLocked), lockedAt);
    // B took it; the layer filling the canvas takes no transform and is not counted.
    EXPECT_EQ(toast(), "Pasted the transform; 1 locked layer left as it is");
}

TEST_F(Clipboard, AStyleGoesOnTheSystemClipboardAndPastesInOneUndoableStep) {
    select(kA);
    keys(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(toast(), "Copied style");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-tandra-style+json"));

    select(kB);
    keys(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(toast(), "Pasted style to 1 layer");
    EXPECT_EQ(item(kB).value("opacity").toDouble(), 0.5);
    EXPECT_EQ(client.undoLabel(), "Paste style");
    client.undo();
    EXPECT_EQ(item(kB).value("opacity").toDouble(1), 1);

    // The layer filling the canvas takes the style but not its crop.
    client.setLayerSelection({});
    select(kFull);
    keys(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(toast(), "Pasted style to 1 layer; some parts skipped (fills the canvas)");
    EXPECT_EQ(item(kFull).value("opacity").toDouble(), 0.5);
}

TEST_F(Clipboard, AStyleOnTheSystemClipboardWinsOverTheOneKept) {
    const QString mime = QStringLiteral("application/x-tandra-style+json");
    select(kA);
    keys(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    const QByteArray halfOpaque = QApplication::clipboard()->mimeData()->data(mime);
    ASSERT_FALSE(halfOpaque.isEmpty());
    // The window keeps B's opaque style; another program put A's on the clipboard since.
    select(kB);
    keys(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    auto* data = new QMimeData;
    data->setData(mime, halfOpaque);
    QApplication::clipboard()->setMimeData(data);

    select(kFull);
    keys(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(item(kFull).value("opacity").toDouble(), 0.5);

    // An empty style there counts as none: the kept one is pasted.
    client.undo();
    auto* empty = new QMimeData;
    empty->setData(mime, "{}");
    QApplication::clipboard()->setMimeData(empty);
    select(kA);
    keys(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(item(kA).value("opacity").toDouble(1), 1);
}

}  // namespace
}  // namespace tandra
