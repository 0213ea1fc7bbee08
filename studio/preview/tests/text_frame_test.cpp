// A text layer's frame (its size in the inspector, its handles, what a click finds) is the picture
// the renderer (on llvmpipe) draws of it, in a display font as in Inter: the core measures the
// words in the face it draws them in.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

#include <algorithm>
#include <set>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

constexpr int canvasWidth = 1920;
constexpr int canvasHeight = 1080;

QJsonObject typed(const char* kind, const QJsonValue& value) {
    return {{"t", kind}, {"v", value}};
}

QJsonObject colour(double r, double g, double b) {
    return typed("color", QJsonObject{{"r", r}, {"g", g}, {"b", b}, {"a", 1.0}});
}

// The pixels of one text's band of the program, rows [top, top + 300): its picture (the blue
// background and the green letters) and its letters.
struct Drawn {
    QRect picture;
    QRect letters;
};

Drawn drawnIn(const QImage& program, int top) {
    Drawn drawn;
    for (int y = top; y < std::min(top + 300, program.height()); ++y) {
        for (int x = 0; x < program.width(); ++x) {
            const QColor p = program.pixelColor(x, y);
            if (p.blue() > 0 || p.green() > 0) {
                drawn.picture |= QRect(x, y, 1, 1);
            }
            if (p.green() > 128) {
                drawn.letters |= QRect(x, y, 1, 1);
            }
        }
    }
    return drawn;
}

TEST(TextFrame, IsThePictureTheRendererDrawsInEachFace) {
    const testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    // Scene One without its colour: green words on blue, 86 px bold, each in a band of its own.
    ASSERT_TRUE(client.transact(
        "Empty",
        QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}}}));
    const QString families[] = {"Press Start 2P", "Bangers", "Inter"};
    QStringList layers;
    QList<int> tops;
    for (int i = 0; i < 3; ++i) {
        const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0a%1").arg(i);
        const QString layer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0b%1").arg(i);
        const int top = 40 + 320 * i;
        const QJsonObject values{{"text", typed("text", "Your text")},
                                 {"font_family", typed("text", families[i])},
                                 {"size", typed("float", 86.0 / canvasHeight)},
                                 {"weight", typed("float", 700)},
                                 {"color", colour(0, 1, 0)},
                                 {"background", colour(0, 0, 1)}};
        ASSERT_TRUE(client.transact(
            "Text", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                           {"id", source},
                                           {"type_id", "tandra.text"},
                                           {"name", families[i]},
                                           {"props", QJsonObject{{"values", values}}}}}));
        QJsonObject add = testing_support::fullLayer(
            ids.one, client.readers().mainCanvas().value("id").toString(), layer, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 10 + i);
        item.insert("placement", testing_support::freePlacement(
                                     QPointF(100.0 / canvasHeight, double(top) / canvasHeight), 1));
        add.insert("item", item);
        ASSERT_TRUE(client.transact("Layer", QJsonArray{add}));
        layers << layer;
        tops << top;
    }
    PreviewWidget preview(client);
    preview.resize(800, 600);  // the canvas at 16, 84, 432 widget pixels a canvas height
    preview.initGpu();
    ASSERT_NE(preview.renderer(), nullptr);
    QImage program(canvasWidth, canvasHeight, QImage::Format_RGB32);
    ASSERT_TRUE(testing_support::eventually([&] {
        return core_renderer_snapshot(preview.renderer(), client.handle(), canvasWidth,
                                      canvasHeight, program.bits(),
                                      static_cast<uint64_t>(program.sizeInBytes())) == 0 &&
               std::all_of(tops.begin(), tops.end(),
                           [&](int top) { return !drawnIn(program, top).letters.isEmpty(); });
    })) << "the three texts are drawn";

    const SceneGeometry geometry(client.readers(), 0);
    std::set<int> widths;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(families[i].toStdString());
        QJsonObject item;
        for (const QJsonValue& value : client.readers().mainItems(ids.one)) {
            if (value.toObject().value("id").toString() == layers[i]) {
                item = value.toObject();
            }
        }
        ASSERT_FALSE(item.isEmpty());
        const QSizeF size = geometry.contentSize(item, QSizeF(16.0 / 9.0, 1)) * canvasHeight;
        const Drawn drawn = drawnIn(program, tops[i]);
        EXPECT_NEAR(drawn.picture.left(), 100, 1);
        EXPECT_NEAR(drawn.picture.top(), tops[i], 1);
        EXPECT_NEAR(drawn.picture.width(), size.width(), 2);
        EXPECT_NEAR(drawn.picture.height(), size.height(), 2);
        // A click on the last letter's right edge finds the text.
        const QPointF lastLetter(drawn.letters.right() - 3, drawn.letters.center().y());
        EXPECT_EQ(preview.topItemAt(QPointF(16, 84) + lastLetter * 432.0 / canvasHeight),
                  layers[i]);
        widths.insert(qRound(size.width()));
    }
    EXPECT_EQ(widths.size(), 3u);
}

}  // namespace
}  // namespace tandra
