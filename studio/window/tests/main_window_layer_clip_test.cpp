// Copying and pasting a whole layer from the main window's Copy and Paste keys, over a
// collection in memory on the offscreen platform.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTest>

#include "core/core_client.h"
#include "panels/layer_clipboard.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

const QString kRed = testing_support::redSource;
const QString kA = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e501");
const QString kNest = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e502");
const QString kTwosLayer = testing_support::blueLayer;

// Scene One: its red layer filling the canvas, a free layer A of the same red source (which has
// one filter), and a layer showing scene Two.
class LayerClip : public testing::Test {
  protected:
    void SetUp() override {
        layerclip::forget();
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject a = testing_support::fullLayer(ids.one, canvas, kA, kRed);
        QJsonObject item = a.value("item").toObject();
        item.insert("scene_item_id", 5);
        item.insert("placement", testing_support::freePlacement({0.2, 0.2}, 0.25));
        a.insert("item", item);
        QJsonObject nest = testing_support::fullLayer(ids.one, canvas, kNest, kRed);
        QJsonObject nestItem = nest.value("item").toObject();
        nestItem.insert("scene_item_id", 6);
        nestItem.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
        nestItem.insert("placement", testing_support::freePlacement({1.0, 0.5}, 0.5));
        nest.insert("item", nestItem);
        ASSERT_TRUE(client.transact(
            "Set up", QJsonArray{a, nest,
                                 QJsonObject{{"cmd", "add_filter"},
                                             {"source", kRed},
                                             {"id", CoreClient::newId()},
                                             {"type_id", "tandra.filter.crop"},
                                             {"name", "Trim"},
                                             {"props", QJsonObject{{"values", QJsonObject{}}}},
                                             {"enabled", true}}}));
        window = std::make_unique<MainWindow>(client, "Test", QString());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(testing_support::active(window.get()));
    }

    void copyKeys() { QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier); }
    void pasteKeys() { QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier); }
    QJsonArray layers(const QString& scene) const {
        return client.readers().layoutItems(canvas, scene);
    }
    QJsonObject shownBy(const QJsonObject& item) const {
        return client.readers().source(item.value("content").toObject().value("source").toString());
    }
    QString toast() const { return window->toast()->text(); }
    // A layer of the scene by id (the layer filling the canvas is pinned on top, so a pasted
    // one is not the last).
    QJsonObject layer(const QString& scene, const QString& id) const {
        for (const QJsonValue& value : layers(scene)) {
            if (value.toObject().value("id").toString() == id) {
                return value.toObject();
            }
        }
        return {};
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LayerClip, APastedCopyHasASourceOfItsOwnWithTheSettingsAndFilters) {
    pasteKeys();
    EXPECT_FALSE(window->toast()->isVisible()) << "nothing copied: nothing said";

    window->mainPreview()->setSelectedItem(kA);
    copyKeys();
    EXPECT_EQ(toast(), "Copied Red");
    window->mainPreview()->setSelectedItem(QString());
    const qsizetype before = layers(ids.one).size();
    pasteKeys();
    EXPECT_EQ(toast(), "Pasted a copy of Red");
    EXPECT_EQ(client.undoLabel(), "Paste layer");
    ASSERT_EQ(layers(ids.one).size(), before + 1);
    // The new layer is selected.
    const QJsonObject pasted = layer(ids.one, window->selectedItem());
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_NE(pasted.value("id").toString(), kA);
    EXPECT_EQ(pasted.value("placement"), layer(ids.one, kA).value("placement"));
    const QJsonObject source = shownBy(pasted);
    const QJsonObject red = client.readers().source(kRed);
    EXPECT_NE(source.value("id"), red.value("id"));
    EXPECT_EQ(source.value("name").toString(), "Red 2");
    EXPECT_EQ(source.value("props"), red.value("props"));
    ASSERT_EQ(source.value("filters").toArray().size(), 1);
    EXPECT_EQ(source.value("filters").toArray().at(0).toObject().value("name").toString(), "Trim");

    client.undo();
    EXPECT_EQ(layers(ids.one).size(), before);
    EXPECT_TRUE(client.readers().source(source.value("id").toString()).isEmpty());
}

TEST_F(LayerClip, LinkedAndMirrorPastesShowTheSameSourceAndTheLastWayIsKept) {
    window->mainPreview()->setSelectedItem(kA);
    copyKeys();
    QString message;
    const QString linked = window->pasteCopiedLayer(ids.two, canvas, 0, 1, &message);
    ASSERT_FALSE(linked.isEmpty());
    EXPECT_EQ(message, "Pasted Red, linked to the original");
    EXPECT_EQ(client.undoLabel(), "Paste layer (linked)");
    EXPECT_EQ(shownBy(layers(ids.two).at(0).toObject()).value("id").toString(), kRed);

    const QString mirror = window->pasteCopiedLayer(ids.two, canvas, 1, 2, &message);
    ASSERT_FALSE(mirror.isEmpty());
    EXPECT_EQ(message, "Pasted Red as a mirror");
    EXPECT_EQ(client.undoLabel(), "Paste layer (mirror)");
    const QJsonObject source = shownBy(layers(ids.two).at(1).toObject());
    EXPECT_EQ(source.value("type_id").toString(), "tandra.mirror");
    EXPECT_EQ(source.value("name").toString(), "Red mirror 2");
    EXPECT_EQ(source.value("props").toObject().value("values").toObject().value("source"),
              (QJsonObject{{"t", "node_ref"}, {"v", kRed}}));

    // The keys paste the way the last paste went.
    window->mainPreview()->setSelectedItem(QString());
    pasteKeys();
    EXPECT_EQ(toast(), "Pasted Red as a mirror");
    EXPECT_EQ(shownBy(layer(ids.one, window->selectedItem())).value("name").toString(),
              "Red mirror 3");
}

TEST_F(LayerClip, ASelectedNestedLayerTakesThePasteIntoItsSceneButIsNotCopied) {
    window->mainPreview()->setSelectedItem(kA);
    copyKeys();
    window->mainPreview()->setSelectedItem(kTwosLayer);
    ASSERT_EQ(window->selectedItem(), kTwosLayer);
    const qsizetype inTwo = layers(ids.two).size();
    pasteKeys();
    EXPECT_EQ(layers(ids.two).size(), inTwo + 1);

    copyKeys();
    EXPECT_EQ(toast(), "That layer isn't here anymore");
    window->mainPreview()->setSelectedItem(kNest);
    copyKeys();
    EXPECT_EQ(toast(),
              "A nested scene can't be copied as a separate layer; use “Show this scene again”");
}

TEST_F(LayerClip, ASourceGoneSinceTheCopyIsSaid) {
    window->mainPreview()->setSelectedItem(kA);
    copyKeys();
    // Every layer of the red source removed, and the source with them.
    const QStringList reds{testing_support::redLayer, kA};
    ASSERT_TRUE(client.transact("Remove", client.removeItemCommands(reds)));
    ASSERT_TRUE(client.readers().source(kRed).isEmpty());
    const qsizetype before = layers(ids.one).size();
    QString message;
    EXPECT_TRUE(window->pasteCopiedLayer(ids.one, canvas, 0, 1, &message).isEmpty());
    EXPECT_EQ(message, "Red isn't in this collection anymore");
    EXPECT_TRUE(window->pasteCopiedLayer(ids.one, canvas, 0, 2, &message).isEmpty());
    EXPECT_EQ(layers(ids.one).size(), before);
    // A separate copy is made from the source as it was copied.
    pasteKeys();
    EXPECT_EQ(toast(), "Pasted a copy of Red");
    EXPECT_EQ(layers(ids.one).size(), before + 1);
}

}  // namespace
}  // namespace tandra
