// The natural sizes of layers from their sources' own settings: crop filters, the "W x H" layout
// size, mirrors, chat overlays, text lines and the live pictures the renderer reports.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QJsonDocument>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "core/state_readers.h"
#include "preview/geometry/content_crop.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/shown_text.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QJsonArray jsonArray(const char* text) {
    return QJsonDocument::fromJson(text).array();
}

// A 1920 x 1080 main canvas "m" (its output `outputHeight` pixels high) over a 1080-pixel
// reference, the given sources, and a scene "s" holding `items`.
StateReaders snapshot(const QJsonArray& sources, const QJsonArray& items = {},
                      int outputHeight = 1080) {
    const QJsonObject canvas{{"id", "m"},
                             {"role", "main"},
                             {"presence", "active"},
                             {"resolution", QJsonArray{outputHeight * 16 / 9, outputHeight}},
                             {"reference_height_px", 1080}};
    const QJsonObject scene{
        {"id", "s"},
        {"layouts", QJsonObject{{"m", QJsonObject{{"frame", QJsonObject{{"kind", "canvas"}}},
                                                  {"items", items}}}}}};
    return StateReaders(QJsonObject{{"collection", QJsonObject{{"canvases", QJsonArray{canvas}},
                                                               {"scenes", QJsonArray{scene}},
                                                               {"sources", sources}}}});
}

QJsonObject layerOf(const char* sourceId, const QJsonObject& crop = {}) {
    QJsonObject item{{"id", QStringLiteral("layer-%1").arg(sourceId)},
                     {"content", QJsonObject{{"kind", "source"}, {"source", sourceId}}}};
    if (!crop.isEmpty()) {
        item.insert("crop", crop);
    }
    return item;
}

// The content size in reference pixels of the 1080-pixel canvas.
QSizeF pixelsOf(const SceneGeometry& geometry, const QJsonObject& item) {
    return geometry.contentSize(item, {}) * 1080.0;
}

// Answers live sizes from a table while the test's owner lives.
class LiveSizes {
  public:
    explicit LiveSizes(QHash<QString, QSize> sizes) {
        SceneGeometry::setLiveSizeProvider(owner_.get(), [sizes](const QString& id, QSize* size) {
            if (!sizes.contains(id)) {
                return false;
            }
            if (size != nullptr) {
                *size = sizes.value(id);
            }
            return true;
        });
    }

  private:
    std::unique_ptr<QObject> owner_ = std::make_unique<QObject>();
};

TEST(CropFilters, CutThePictureInOrderAndKeepItBetweenOneAnd16384Pixels) {
    const struct {
        const char* name;
        const char* filters;
        QSizeF px;
        QSizeF expected;
    } cases[] = {
        {"two relative crops add up",
         R"([{"type_id":"tandra.filter.crop","props":{"values":{"left":{"t":"float","v":100}}}},
             {"type_id":"tandra.filter.crop","props":{"values":{"left":{"t":"float","v":100}}}}])",
         {1920, 1080},
         {1720, 1080}},
        {"an absolute crop after them gives its own size",
         R"([{"type_id":"tandra.filter.crop","props":{"values":{"left":{"t":"float","v":100}}}},
             {"type_id":"tandra.filter.crop","props":{"values":{"absolute":{"t":"bool","v":true},
               "width":{"t":"float","v":640},"height":{"t":"float","v":360}}}}])",
         {1920, 1080},
         {640, 360}},
        {"a disabled crop changes nothing and nothing is rounded",
         R"([{"type_id":"tandra.filter.crop","enabled":false,
              "props":{"values":{"left":{"t":"float","v":100}}}}])",
         {1919.6, 1080.4},
         {1919.6, 1080.4}},
        {"other filters do not change the size",
         R"([{"type_id":"tandra.filter.blur","props":{"values":{"left":{"t":"float","v":100}}}}])",
         {1919.6, 1080},
         {1919.6, 1080}},
        {"an applied crop rounds the size it starts from",
         R"([{"type_id":"tandra.filter.crop","props":{"values":{"top":{"t":"float","v":10.5}}}}])",
         {1919.5, 1080},
         {1920, 1069}},
        {"less than a pixel left keeps one",
         R"([{"type_id":"tandra.filter.crop","props":{"values":{"left":{"t":"float","v":5000},
               "bottom":{"t":"float","v":2000}}}}])",
         {1920, 1080},
         {1, 1}},
        {"more than 16384 pixels keeps 16384",
         R"([{"type_id":"tandra.filter.crop","props":{"values":{"absolute":{"t":"bool","v":true},
               "width":{"t":"float","v":40000},"height":{"t":"float","v":20000}}}}])",
         {1920, 1080},
         {16384, 16384}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyCropFilters(jsonArray(c.filters), c.px), c.expected) << c.name;
    }
}

TEST(LayoutSize, ReadsWidthTimesHeightOnlyForCamerasAndCaptures) {
    const struct {
        const char* type;
        QString setting;
        QSize camera;
        QSize capture;
    } cases[] = {
        {"tandra.camera", "1280x720", {1280, 720}, {}},
        {"tandra.camera", " 1280 X 720 ", {1280, 720}, {}},
        {"tandra.camera", QStringLiteral("1280 \u00d7 720"), {1280, 720}, {}},
        {"tandra.camera", "0x720", {}, {}},
        {"tandra.camera", "1280*720", {}, {}},
        {"tandra.camera", "", {}, {}},
        {"tandra.window_capture", "1920x1080", {}, {1920, 1080}},
        {"tandra.display_capture", "800x600", {}, {800, 600}},
        {"tandra.game_capture", "800x600", {}, {800, 600}},
        {"tandra.media", "800x600", {}, {}},
    };
    for (const auto& c : cases) {
        const QJsonObject source{
            {"type_id", c.type},
            {"props",
             QJsonObject{{"values", QJsonObject{{"layout_size", QJsonObject{{"t", "string"},
                                                                            {"v", c.setting}}}}}}}};
        EXPECT_EQ(cameraLayoutSize(source), c.camera) << c.type << " " << c.setting.toStdString();
        EXPECT_EQ(captureLayoutSize(source), c.capture) << c.type << " " << c.setting.toStdString();
    }
}

TEST(ShownSource, FollowsMirrorsAndSwitchersToWhatTheyShow) {
    const StateReaders state = snapshot(jsonArray(R"([
        {"id":"cam","type_id":"tandra.camera"},
        {"id":"mirror","type_id":"tandra.mirror","props":{"values":{"source":{"t":"string","v":"sw"}}}},
        {"id":"sw","type_id":"tandra.switcher","props":{"values":{"source":{"t":"string","v":"cam"}}}},
        {"id":"loop","type_id":"tandra.mirror","props":{"values":{"source":{"t":"string","v":"loop"}}}},
        {"id":"empty","type_id":"tandra.dynamic"},
        {"id":"lost","type_id":"tandra.mirror","props":{"values":{"source":{"t":"string","v":"gone"}}}}
    ])"));
    const struct {
        const char* from;
        const char* shown;  // empty: nothing
    } cases[] = {{"cam", "cam"}, {"mirror", "cam"}, {"sw", "cam"},
                 {"loop", ""},   {"empty", ""},     {"lost", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(resolveShownSource(state, state.source(c.from)).value("id").toString(),
                  QString(c.shown))
            << c.from;
    }
}

TEST(ContentSize, FollowsTheSourcesOwnSettings) {
    QTemporaryDir scratch;
    const QString missing = QDir(scratch.path()).filePath("missing.png");
    const QString emptyFolder = QDir(scratch.path()).filePath("empty");
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    const QJsonArray sources = jsonArray(R"([
        {"id":"cam","type_id":"tandra.camera",
         "props":{"values":{"layout_size":{"t":"string","v":"1280 x 720"}}}},
        {"id":"livecam","type_id":"tandra.camera",
         "filters":[{"type_id":"tandra.filter.crop","props":{"values":{"left":{"t":"float","v":200}}}}]},
        {"id":"mirror","type_id":"tandra.mirror",
         "props":{"values":{"source":{"t":"string","v":"livecam"}}},
         "filters":[{"type_id":"tandra.filter.crop","props":{"values":{"top":{"t":"float","v":80}}}}]},
        {"id":"window","type_id":"tandra.window_capture",
         "props":{"values":{"layout_size":{"t":"string","v":"1920x1080"}}}},
        {"id":"quiet","type_id":"tandra.ndi"},
        {"id":"picture","type_id":"tandra.image"},
        {"id":"show","type_id":"tandra.slideshow"},
        {"id":"red","type_id":"tandra.color",
         "props":{"values":{"size":{"t":"vec2","v":[1,1]}}},
         "filters":[{"type_id":"tandra.filter.crop","props":{"values":{"right":{"t":"float","v":80}}}}]}
    ])");
    QJsonArray withFiles;
    for (QJsonValue value : sources) {
        QJsonObject source = value.toObject();
        QJsonObject values = source.value("props").toObject().value("values").toObject();
        if (source.value("id") == "picture") {
            values.insert("file", QJsonObject{{"t", "path"}, {"v", missing}});
        } else if (source.value("id") == "show") {
            values.insert("files", QJsonObject{{"t", "opaque"}, {"v", QJsonArray{emptyFolder}}});
        }
        source.insert("props", QJsonObject{{"values", values}});
        withFiles.append(source);
    }
    const StateReaders state = snapshot(withFiles);
    const SceneGeometry geometry(state, 1);
    const LiveSizes live({{"livecam", QSize(1920, 1080)}, {"window", QSize(3840, 2160)}});
    const QJsonObject crop20 = json(R"({"left":10,"right":10,"top":20})");
    const struct {
        const char* name;
        QJsonObject item;
        QSizeF pixels;
    } cases[] = {
        {"a camera without a picture yet measures its layout size less the layer crop",
         layerOf("cam", crop20),
         {1260, 700}},
        {"a camera with a picture is cut by its filters once", layerOf("livecam"), {1720, 1080}},
        {"a mirror of it is cut by the camera's filters and then by its own",
         layerOf("mirror"),
         {1720, 1000}},
        {"a capture's layer crop is in layout pixels, scaled to the live picture",
         layerOf("window", crop20),
         {3800, 2120}},
        {"a live source without a picture measures its hint, a third of the canvas",
         layerOf("quiet"),
         {640, 360}},
        {"a missing picture measures 0.2 by 0.2", layerOf("picture", crop20), {216, 216}},
        {"a slideshow without pictures measures a third of the canvas",
         layerOf("show", crop20),
         {640, 360}},
        {"a colour's crop filters cut it and its layer crop does not",
         layerOf("red", crop20),
         {1000, 1080}},
    };
    for (const auto& c : cases) {
        const QSizeF got = pixelsOf(geometry, c.item);
        EXPECT_NEAR(got.width(), c.pixels.width(), 1e-6) << c.name;
        EXPECT_NEAR(got.height(), c.pixels.height(), 1e-6) << c.name;
    }
}

TEST(ContentSize, AChatOverlayIsLaidOutInWholeOutputPixels) {
    const QJsonArray sources = jsonArray(R"([
        {"id":"half","type_id":"tandra.chat","props":{"values":{"size":{"t":"vec2","v":[0.5,0.5]}}}},
        {"id":"tiny","type_id":"tandra.chat","props":{"values":{"size":{"t":"vec2","v":[0.01,0.01]}}}}
    ])");
    // A 4K output over the 1080-pixel reference: two output pixels per reference pixel.
    const StateReaders state = snapshot(sources, {}, 2160);
    const SceneGeometry geometry(state, 1);
    const QSizeF half = geometry.contentSize(layerOf("half"), {16.0 / 9.0, 1}) * 1080.0;
    const QSizeF tiny = geometry.contentSize(layerOf("tiny"), {16.0 / 9.0, 1}) * 1080.0;
    EXPECT_NEAR(half.width(), 540, 1e-9);
    EXPECT_NEAR(tiny.width(), 20, 1e-9);
    EXPECT_NEAR(tiny.height(), 20, 1e-9);
}

TEST(ContentSize, MeasuresTextByItsLinesAndAPinnedLayerStaysPut) {
    const QJsonArray sources = jsonArray(R"([
        {"id":"one","type_id":"tandra.text","props":{"values":{"text":{"t":"string","v":"Hi"}}}},
        {"id":"three","type_id":"tandra.text",
         "props":{"values":{"text":{"t":"string","v":"Hi\n\nHi"}}}},
        {"id":"blank","type_id":"tandra.text","props":{"values":{"text":{"t":"string","v":""}}}}
    ])");
    const StateReaders state = snapshot(sources);
    SceneGeometry geometry(state, 1);
    const QSizeF one = pixelsOf(geometry, layerOf("one"));
    const QSizeF three = pixelsOf(geometry, layerOf("three"));
    const QSizeF blank = pixelsOf(geometry, layerOf("blank"));
    EXPECT_NEAR(three.height(), 3 * one.height(), 1e-6);
    EXPECT_NEAR(three.width(), one.width(), 1e-6);
    EXPECT_NEAR(blank.height(), one.height(), 1e-6);
    EXPECT_GT(blank.width(), 1.0);  // one space, not nothing

    geometry.sizeOverrideItem = "layer-one";
    geometry.sizeOverride = {0.25, 0.5};
    EXPECT_EQ(geometry.contentSize(layerOf("one"), {}), QSizeF(0.25, 0.5));
    EXPECT_EQ(pixelsOf(geometry, layerOf("three")), three);
}

TEST(LiveScale, IsTheCapturesLivePixelsPerLayoutPixel) {
    const QJsonArray sources = jsonArray(R"([
        {"id":"window","type_id":"tandra.window_capture",
         "props":{"values":{"layout_size":{"t":"string","v":"1920x1080"}}}},
        {"id":"mirror","type_id":"tandra.mirror",
         "props":{"values":{"source":{"t":"string","v":"window"}}}},
        {"id":"plain","type_id":"tandra.window_capture"}
    ])");
    const StateReaders state = snapshot(sources);
    const SceneGeometry geometry(state, 1);
    {
        const LiveSizes live({{"window", QSize(3840, 1080)}, {"plain", QSize(3840, 1080)}});
        EXPECT_EQ(geometry.liveScale(layerOf("window")), QPointF(2, 1));
        EXPECT_EQ(geometry.liveScale(layerOf("mirror")), QPointF(2, 1));
        EXPECT_EQ(geometry.liveScale(layerOf("plain")), QPointF(1, 1));
        EXPECT_EQ(geometry.liveScale(json(R"({"content":{"kind":"scene","scene":"s"}})")),
                  QPointF(1, 1));
    }
    // Without a live picture nothing is scaled.
    EXPECT_EQ(geometry.liveScale(layerOf("window")), QPointF(1, 1));
}

TEST(EditCanvasAspect, IsTheAspectOfTheCanvasBeingEdited) {
    StateReaders state = snapshot({});
    QJsonObject collection = state.collection();
    QJsonArray canvases = collection.value("canvases").toArray();
    canvases.append(
        json(R"({"id":"v","role":"vertical","presence":"active","resolution":[1080,1920]})"));
    collection.insert("canvases", canvases);
    state.setState(QJsonObject{{"collection", collection}});
    EXPECT_DOUBLE_EQ(editCanvasAspect(state), 16.0 / 9.0);
    state.setEditingVerticalFlag(true);
    EXPECT_DOUBLE_EQ(editCanvasAspect(state), 1080.0 / 1920.0);
}

TEST(SourceKinds, SortTypesTheWayTheDrawingAndSizesNeed) {
    const struct {
        const char* type;
        bool text;
        bool drawn;
        bool live;
    } cases[] = {
        {"tandra.text", true, true, false},     {"tandra.timer", true, true, false},
        {"tandra.aurora", false, true, false},  {"tandra.visualizer", false, true, false},
        {"tandra.camera", false, false, true},  {"tandra.game_capture", false, false, true},
        {"tandra.chat", false, false, true},    {"plugin.acme.feed", false, false, true},
        {"tandra.mirror", false, false, false}, {"obs.text_ft2", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTextType(c.type), c.text) << c.type;
        EXPECT_EQ(drawnTypeHere(c.type), c.drawn) << c.type;
        EXPECT_EQ(isLiveSizedType(c.type), c.live) << c.type;
    }
}

TEST(SourceKinds, AnImageVariesWhenPickedAtRandomOrDevelopedWhenShown) {
    const struct {
        const char* source;
        bool varies;
    } cases[] = {
        {R"({"type_id":"tandra.image","props":{"values":{"random_pick":{"t":"bool","v":true}}}})",
         true},
        {R"({"type_id":"tandra.image","filters":[{"type_id":"tandra.filter.develop",
            "enabled":false}]})",
         false},
        {R"({"type_id":"tandra.image","filters":[{"type_id":"tandra.filter.develop",
            "props":{"values":{"trigger":{"t":"enum","v":"replay"}}}}]})",
         false},
        {R"({"type_id":"tandra.image","filters":[{"type_id":"tandra.filter.develop"}]})", true},
        {R"({"type_id":"tandra.media","filters":[{"type_id":"tandra.filter.develop"}]})", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imageVariesWhenShown(json(c.source)), c.varies) << c.source;
    }
}

TEST(SourceKinds, ALayerClipsToTheNearestUnclippedLayerBelow) {
    // 0 base, 1 divider, 2 clipped, 3 clipped; a first layer clipped has nothing below.
    const QJsonArray items = jsonArray(R"([
        {"id":"base"},
        {"id":"div","content":{"kind":"divider"}},
        {"id":"a","clip":{"to_below":true}},
        {"id":"b","clip":{"to_below":true}}
    ])");
    EXPECT_EQ(clipBase(items, 3), 0);
    EXPECT_EQ(clipBase(items, 2), 0);
    EXPECT_TRUE(clippedToBelow(items, 3));
    EXPECT_FALSE(clippedToBelow(items, 0));
    const QJsonArray alone = jsonArray(R"([{"id":"a","clip":{"to_below":true}}])");
    EXPECT_EQ(clipBase(alone, 0), -1);
    EXPECT_FALSE(clippedToBelow(alone, 0));
}

TEST(SourceKinds, ASlideshowListsItsFilesAndTheFoldersPictures) {
    QTemporaryDir scratch;
    const QDir folder(scratch.path());
    for (const char* name : {"b.PNG", "a.jpg", "notes.txt"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QJsonArray files{QStringLiteral("/pics/one.png"), QString(),
                           QJsonObject{{"value", "/pics/hidden.png"}, {"hidden", true}},
                           QJsonObject{{"value", scratch.path()}}};
    const QJsonObject show{
        {"type_id", "tandra.slideshow"},
        {"props", QJsonObject{{"values", QJsonObject{{"files", QJsonObject{{"t", "opaque"},
                                                                           {"v", files}}}}}}}};
    EXPECT_EQ(slideshowFiles(show),
              (QStringList{"/pics/one.png", folder.filePath("a.jpg"), folder.filePath("b.PNG")}));
}

TEST(SourceKinds, ALookShapesTheLayersOutline) {
    const QRectF rect(0, 0, 200, 100);
    const QPainterPath plain = lookShapePath(rect, {}, 1);
    const QPainterPath rounded = lookShapePath(rect, json(R"({"shape":"rounded","radius":40})"), 1);
    const QPainterPath pill = lookShapePath(rect, json(R"({"shape":"pill"})"), 1);
    const QPainterPath circle = lookShapePath(rect, json(R"({"shape":"circle"})"), 1);
    const QPainterPath oneCorner =
        lookShapePath(rect, json(R"({"shape":"rounded","radii":[0,0,40,0]})"), 1);
    EXPECT_TRUE(plain.contains(QPointF(1, 1)));
    EXPECT_FALSE(rounded.contains(QPointF(3, 3)));
    EXPECT_TRUE(rounded.contains(QPointF(100, 3)));
    EXPECT_FALSE(pill.contains(QPointF(10, 10)));
    EXPECT_TRUE(pill.contains(QPointF(60, 10)));
    EXPECT_FALSE(circle.contains(QPointF(20, 10)));
    EXPECT_TRUE(circle.contains(QPointF(100, 50)));
    EXPECT_TRUE(oneCorner.contains(QPointF(2, 2)));
    EXPECT_FALSE(oneCorner.contains(QPointF(198, 98)));
}

TEST(TextLayers, UseTheirFontAtReferencePixels) {
    const struct {
        const char* values;
        int pixels;
        int weight;
    } cases[] = {
        {R"({})", 65, 600},  // 0.06 of a 1080-pixel reference, to the nearest pixel
        {R"({"size":{"t":"float","v":0.1},"weight":{"t":"float","v":700.9}})", 108, 700},
        {R"({"size":{"t":"float","v":0.0001}})", 1, 600},
    };
    for (const auto& c : cases) {
        const QFont font =
            sourceFont(QJsonObject{{"props", QJsonObject{{"values", json(c.values)}}}}, 1080);
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.values;
        EXPECT_EQ(font.weight(), c.weight) << c.values;
        EXPECT_FALSE(font.italic());
    }
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty()) << "the offscreen platform offers no fonts";
    EXPECT_EQ(resolveFontFamily(installed.first()), installed.first());
    EXPECT_FALSE(resolveFontFamily("No Such Family 9f3").isEmpty());
}

TEST(TextLayers, OnlyATextWithAFixedBoxIsFittedByTheCore) {
    const QJsonObject flowing =
        json(R"({"type_id":"tandra.text","props":{"values":{"text":{"t":"text","v":"Hello"}}}})");
    double size = -1;
    QString text = "untouched";
    EXPECT_FALSE(fitTextBox(flowing, 1080, &size, &text));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(text, "untouched");

    const QJsonObject boxed = json(R"({"type_id":"tandra.text","name":"Boxed","props":{"values":{
        "text":{"t":"text","v":"Hello"},"text_box":{"t":"vec2","v":[1.5,0.3]}}}})");
    ASSERT_TRUE(fitTextBox(boxed, 1080, &size, &text));
    EXPECT_GT(size, 0);
    EXPECT_EQ(text, "Hello");
    // Asked again, the same answer.
    double again = 0;
    ASSERT_TRUE(fitTextBox(boxed, 1080, &again, nullptr));
    EXPECT_EQ(again, size);
}

}  // namespace
}  // namespace tandra
