// A chat overlay's box resized by the layer's handles: the box follows the scale the pointer
// asks for, in whole output pixels and within its limits, and the content the geometry then
// measures grows by exactly the factors the resize reports.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/state_readers.h"
#include "preview/geometry/chat_overlay_resize.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

// A main canvas of `height` output pixels over a 1080 reference and a chat overlay "chat" with
// the box `box`.
StateReaders chatResizeSnapshot(double height, QSizeF box) {
    const QJsonObject canvas{{"id", "m"},
                             {"role", "main"},
                             {"presence", "active"},
                             {"resolution", QJsonArray{height * 16 / 9, height}},
                             {"reference_height_px", 1080}};
    const QJsonObject size{{"t", "vec2"}, {"v", QJsonArray{box.width(), box.height()}}};
    const QJsonObject source{{"id", "chat"},
                             {"name", "Chat"},
                             {"type_id", "tandra.chat"},
                             {"props", QJsonObject{{"values", QJsonObject{{"size", size}}}}}};
    return StateReaders(QJsonObject{
        {"rev", 1},
        {"collection", QJsonObject{{"canvases", QJsonArray{canvas}}, {"sources", QJsonArray{source}}}}});
}

QJsonObject chatResizeLayer() {
    return QJsonObject{{"id", "i"},
                       {"content", QJsonObject{{"kind", "source"}, {"source", "chat"}}},
                       {"placement", QJsonObject{{"kind", "free"}, {"transform", QJsonObject{{"pos", QJsonArray{0, 0}}}}}}};
}

QJsonObject chatResizeScaled(double sx, double sy) {
    return QJsonObject{{"pos", QJsonArray{0, 0}}, {"scale", QJsonArray{sx, sy}}};
}

TEST(ChatOverlayResize, TheBoxFollowsTheScaleInWholePixelsWithinItsLimits) {
    const struct {
        const char* name;
        double outputHeight;
        QJsonObject start;
        QJsonObject next;
        QSizeF box;
        QSizeF expected;
    } cases[] = {
        {"wider and lower", 1080, {}, chatResizeScaled(1.5, 0.8), {0.5, 0.75}, {0.75, 0.6}},
        {"from a layer scaled up, the ratio counts", 1080, chatResizeScaled(1.25, 1.25),
         chatResizeScaled(1.25 * 0.5, 1.25 * 2), {0.5, 0.75}, {0.25, 1.5}},
        {"rounded to whole pixels", 1080, {}, chatResizeScaled(1.001, 1), {0.5, 0.75}, {541 / 1080.0, 0.75}},
        {"no smaller than 40 pixels", 1080, {}, chatResizeScaled(0.01, 0.001), {0.5, 0.75}, {40 / 1080.0, 40 / 1080.0}},
        {"no larger than 4096 pixels", 1080, {}, chatResizeScaled(20, 1), {0.5, 0.75}, {4096 / 1080.0, 0.75}},
        {"limits in output pixels of a 2160 canvas", 2160, {}, chatResizeScaled(0.01, 10), {0.5, 0.75},
         {40 / 2160.0, 4096 / 2160.0}},
        {"a flipped layer keeps a positive box", 1080, {}, chatResizeScaled(-2, 1), {0.5, 0.75}, {1, 0.75}},
    };
    for (const auto& c : cases) {
        const StateReaders state = chatResizeSnapshot(c.outputHeight, c.box);
        const SceneGeometry geometry(state, 1);
        const QSizeF scene(16.0 / 9.0, 1);
        const QSizeF content = geometry.contentSize(chatResizeLayer(), scene);
        const double r = 1080 * std::clamp(c.outputHeight / 1080, 0.25, 4.0);
        const ChatOverlayResize out =
            chatOverlayResize(c.start, c.next, content, c.box, scene.height() * geometry.referenceHeight() / 1080,
                              QSizeF(40 / r, 40 / r), QSizeF(4096 / r, 4096 / r), 1 / r);
        ASSERT_TRUE(out.changed) << c.name;
        EXPECT_NEAR(out.overlaySize.width(), c.expected.width(), 1e-12) << c.name;
        EXPECT_NEAR(out.overlaySize.height(), c.expected.height(), 1e-12) << c.name;
        // What the geometry measures for the new box is the old content times the factors.
        const StateReaders resized = chatResizeSnapshot(c.outputHeight, out.overlaySize);
        const SceneGeometry after(resized, 1);
        const QSizeF grown = after.contentSize(chatResizeLayer(), scene);
        EXPECT_NEAR(grown.width(), content.width() * out.factors.x(), 1e-9) << c.name;
        EXPECT_NEAR(grown.height(), content.height() * out.factors.y(), 1e-9) << c.name;
    }
}

TEST(ChatOverlayResize, NothingChangesForAFlattenedStartOrNoSceneScale) {
    const QSizeF box(0.5, 0.75);
    const struct {
        const char* name;
        QJsonObject start;
        double sceneToReference;
    } cases[] = {
        {"a start scale of zero", chatResizeScaled(0, 1), 1},
        {"a start scale below 1e-9", chatResizeScaled(1, 1e-10), 1},
        {"no scene scale", {}, 0},
        {"a negative scene scale", {}, -1},
    };
    for (const auto& c : cases) {
        const ChatOverlayResize out = chatOverlayResize(c.start, chatResizeScaled(2, 2), {0.5, 0.75}, box,
                                                        c.sceneToReference, {0.03, 0.03}, {4, 4}, 1 / 1080.0);
        EXPECT_FALSE(out.changed) << c.name;
        EXPECT_EQ(out.overlaySize, box) << c.name;
        EXPECT_EQ(out.factors, QPointF(1, 1)) << c.name;
    }
}

TEST(ChatOverlayResize, OnlyAChatOverlayWithoutABoundsBoxResizesItsBox) {
    const QJsonObject bounded{{"bounds", QJsonObject{{"kind", "stretch"}, {"size", QJsonArray{1, 1}}}}};
    const struct {
        const char* type;
        QJsonObject transform;
        bool expected;
    } cases[] = {
        {"tandra.chat", {}, true},
        {"tandra.chat", {{"bounds", QJsonValue::Null}}, true},
        {"tandra.chat", {{"bounds", "none"}}, true},
        {"tandra.chat", bounded, false},
        {"tandra.browser", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isChatOverlayWithoutBounds(c.type, c.transform), c.expected)
            << c.type << " " << QJsonDocument(c.transform).toJson().toStdString();
    }
}

}  // namespace
}  // namespace tandra
