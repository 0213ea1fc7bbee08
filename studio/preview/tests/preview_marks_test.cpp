// The preview's editing marks on the offscreen platform, drawn over the widget's own picture of
// the canvas: the edge of the canvas being edited, the handles of a layer that can be dragged,
// the banner of a nested scene and the empty scene's text.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::redLayer;
const QString red = testing_support::redSource;

QColor token(const char* name) {
    return ThemeManager::instance().color(QString::fromLatin1(name));
}

// The red layer of scene One made a free layer the size of a quarter of the canvas in its
// top-left corner, locked or not.
QJsonArray quarterLayer(const testing_support::TwoScenes& ids, const QString& canvas, bool locked) {
    QJsonObject add = testing_support::fullLayer(ids.one, canvas, redLayer, red);
    QJsonObject item = add.value("item").toObject();
    item.insert("locked", locked);
    item.insert("placement", testing_support::freePlacement(QPointF(0, 0), 0.5));
    add.insert("item", item);
    return {QJsonObject{{"cmd", "remove_item"}, {"item", redLayer}}, add};
}

TEST(PreviewMarks, OnlyALayerThatCanBeDraggedShowsHandles) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    PreviewWidget preview(client);
    preview.resize(800, 600);
    const QRectF area = preview.canvasRect();
    // Inside the handles at the layer's top-left corner and at the middle of its right edge.
    const QPoint corner = (area.topLeft() + QPointF(2, 2)).toPoint();
    const QPoint rightMiddle =
        (area.topLeft() + QPointF(area.width() / 2 - 2, area.height() / 4)).toPoint();
    const struct {
        const char* layer;
        bool free;
        bool locked;
        bool handles;
    } cases[] = {
        {"free", true, false, true},
        {"free and locked", true, true, false},
        {"full canvas", false, false, false},
    };
    for (const auto& c : cases) {
        if (c.free) {
            ASSERT_TRUE(client.transact("Place", quarterLayer(ids, canvas, c.locked)));
        }
        preview.setSelectedItem(QString());
        preview.setSelectedItem(redLayer);
        const QImage picture = preview.grab().toImage();
        const QColor expected = c.handles ? token("color.preview.handle") : QColor(255, 0, 0);
        EXPECT_EQ(picture.pixelColor(corner), expected) << c.layer;
        EXPECT_EQ(picture.pixelColor(rightMiddle), expected) << c.layer;
        // Away from the handles the picture shows.
        EXPECT_EQ(picture.pixelColor((area.topLeft() + QPointF(40, 40)).toPoint()),
                  QColor(255, 0, 0))
            << c.layer;
    }
}

TEST(PreviewMarks, ThePreviewWhoseCanvasIsEditedIsFramed) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    PreviewWidget preview(client);
    preview.resize(800, 600);
    const QRectF area = preview.canvasRect();
    // Two pixels left of the canvas: beyond its 1-pixel edge, inside the 2-pixel editing frame.
    const QPoint outside(static_cast<int>(area.left()) - 2, static_cast<int>(area.center().y()));
    const QPoint edge(static_cast<int>(area.left()) - 1, static_cast<int>(area.center().y()));
    for (const bool editing : {false, true}) {
        preview.setProperty("editing", editing);
        const QImage picture = preview.grab().toImage();
        EXPECT_EQ(picture.pixelColor(outside),
                  token(editing ? "color.preview.selection" : "color.preview.backdrop"))
            << editing;
        EXPECT_NE(picture.pixelColor(edge), token("color.preview.backdrop")) << editing;
    }
}

// A scene "Holder" shows scene One through a scene layer; selecting One's layer from it edits
// inside the nested scene, and the banner says which scene that is and how many use it.
TEST(PreviewMarks, TheBannerNamesTheNestedSceneBeingEdited) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString holder = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a0f1");
    const QString other = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a0f2");
    auto sceneLayer = [&](const QString& in, const QString& id) {
        QJsonObject add = testing_support::fullLayer(in, canvas, id, QString());
        QJsonObject item = add.value("item").toObject();
        item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.one}});
        add.insert("item", item);
        return add;
    };
    ASSERT_TRUE(client.transact(
        "Nest",
        QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", holder}, {"name", "Holder"}},
                   sceneLayer(holder, "0192f3a0-7a5e-7000-8000-00000000d0f1"),
                   QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", holder}}}));
    PreviewWidget preview(client);
    preview.resize(800, 600);
    ASSERT_EQ(preview.editedScene(), holder);

    preview.setSelectedItem("0192f3a0-7a5e-7000-8000-00000000d0f1");  // the scene layer itself
    EXPECT_EQ(preview.nestedSceneText(), QString());
    preview.setSelectedItem(redLayer);
    EXPECT_EQ(preview.nestedSceneText(), "Editing items in nested scene: One");

    ASSERT_TRUE(client.transact(
        "Nest again",
        QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", other}, {"name", "Other"}},
                   sceneLayer(other, "0192f3a0-7a5e-7000-8000-00000000d0f2")}));
    EXPECT_EQ(preview.nestedSceneText(),
              QString::fromUtf8("Editing items in nested scene: One \u00b7 used in 2 scenes"));
    preview.setSelectedItem(QString());
    EXPECT_EQ(preview.nestedSceneText(), QString());
}

TEST(PreviewMarks, AnEmptySceneSaysHowToFillIt) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    PreviewWidget preview(client);
    preview.resize(800, 600);
    const QRectF area = preview.canvasRect();
    auto textPixels = [&] {
        const QImage picture = preview.grab().toImage();
        int found = 0;
        for (int x = static_cast<int>(area.left()) + 1; x < area.right() - 1; ++x) {
            for (int y = static_cast<int>(area.center().y()) - 8; y < area.center().y() + 8; ++y) {
                const QColor pixel = picture.pixelColor(x, y);
                found += pixel != QColor(Qt::black) && pixel != QColor(255, 0, 0) ? 1 : 0;
            }
        }
        return found;
    };
    EXPECT_EQ(textPixels(), 0);  // the red layer fills the canvas, and no text is over it
    ASSERT_TRUE(client.transact(
        "Empty", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", redLayer}}}));
    EXPECT_GT(textPixels(), 0);
}

}  // namespace
}  // namespace tandra
