// The border library's store and the outline of a look's shape, as tables.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "looks/border_store.h"
#include "looks/border_thumbnail.h"
#include "looks/tests/config_folder.h"

namespace tandra {
namespace {

using looks::StoreResult;

class BorderStore : public testing_support::ConfigFolder {};

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QStringList names(const QList<BorderPreset>& list) {
    QStringList out;
    for (const BorderPreset& preset : list) {
        out.append(preset.name);
    }
    return out;
}

QJsonObject withColors(const char* shape = "rounded") {
    return QJsonObject{{"shape", shape},
                       {"radius", 12},
                       {"border", QJsonObject{{"width", 4},
                                              {"colors", QJsonArray{borders::hexColor("#FF0000", 1)}},
                                              {"extra", "kept"}}},
                       {"crop", 5}};
}

TEST_F(BorderStore, FourBuiltInsWithExactlyTheirMembers) {
    const QList<BorderPreset> list = borders::builtIns();
    EXPECT_EQ(names(list),
              (QStringList{"Tandra Gold", "Clean white", "Neon pulse", "Camera circle"}));
    for (const BorderPreset& preset : list) {
        SCOPED_TRACE(preset.name.toStdString());
        EXPECT_TRUE(preset.builtIn);
        EXPECT_EQ(preset.look.keys(), (QStringList{"border", "radius", "shape"}));
        EXPECT_EQ(preset.look.value("border").toObject().keys(),
                  (QStringList{"angle", "colors", "glow", "motion", "period_ms", "width"}));
    }
    const QJsonObject neon = list.at(2).look;
    EXPECT_EQ(neon.value("radius").toInt(), 20);
    EXPECT_EQ(neon.value("border").toObject().value("angle").toInt(), 45);
    EXPECT_EQ(neon.value("border").toObject().value("motion").toString(), "pulse");
    EXPECT_EQ(neon.value("border").toObject().value("colors").toArray().size(), 3);
    EXPECT_EQ(list.at(3).look.value("shape").toString(), "circle");
    EXPECT_EQ(borders::all().size(), 4);
    EXPECT_TRUE(borders::filePath().endsWith("/borders.json"));
}

TEST_F(BorderStore, HexColoursReadEachPair) {
    EXPECT_EQ(borders::hexColor("#FF0080", 0.5),
              (QJsonObject{{"r", 1.0}, {"g", 0.0}, {"b", 128 / 255.0}, {"a", 0.5}}));
    EXPECT_EQ(borders::hexColor("#ZZ00FF", 1).value("r").toDouble(), 0.0);
}

TEST_F(BorderStore, APresetLookKeepsOnlyTheBorderPart) {
    EXPECT_EQ(borders::presetLook(json(R"({"radii": [1, 2, 3], "crop": 1})")),
              json(R"({"shape": "rounded", "radius": 0})"));
    EXPECT_EQ(
        borders::presetLook(json(R"({"shape": "pill", "radius": 8, "radii": [1, 2, 3, 4],
                                     "border": {"width": 2, "own": true}, "blend": "add"})")),
        json(R"({"shape": "pill", "radius": 8, "radii": [1, 2, 3, 4],
                 "border": {"width": 2, "own": true}})"));
}

TEST_F(BorderStore, SavesWithinItsRules) {
    EXPECT_EQ(borders::save({"camera CIRCLE", withColors(), false}), StoreResult::Refused);
    EXPECT_EQ(borders::save({"  ", withColors(), false}), StoreResult::Refused);
    EXPECT_EQ(borders::save({"bare", json(R"({"shape": "rounded"})"), false}),
              StoreResult::Refused);
    EXPECT_EQ(borders::save({"empty", json(R"({"border": {"colors": []}})"), false}),
              StoreResult::Refused);
    EXPECT_FALSE(QFileInfo::exists(borders::filePath()));
    ASSERT_EQ(borders::save({" red frame ", withColors(), true}), StoreResult::Stored);
    ASSERT_EQ(borders::save({"Other", withColors("circle"), false}), StoreResult::Stored);
    ASSERT_EQ(borders::save({"RED Frame", withColors("pill"), false}), StoreResult::Stored);
    const QList<BorderPreset> list = borders::saved();
    EXPECT_EQ(names(list), (QStringList{"RED Frame", "Other"}));
    EXPECT_FALSE(list.first().builtIn);
    EXPECT_EQ(list.first().look.value("shape").toString(), "pill");
    EXPECT_FALSE(list.first().look.contains("crop"));
    EXPECT_EQ(list.first().look.value("border").toObject().value("extra").toString(), "kept");
}

TEST_F(BorderStore, AFileEntryWithoutColoursDoesNotShow) {
    writeFile(borders::filePath(), R"([{"name": "plain", "look": {"border": {"width": 3}}},
                                       {"name": "", "look": {"border": {"colors": [{"r": 1}]}}},
                                       {"name": "ok", "look": {"border": {"colors": [{"r": 1}]}}}])");
    EXPECT_EQ(names(borders::saved()), QStringList{"ok"});
    writeFile(borders::filePath(), "[broken");
    EXPECT_TRUE(borders::saved().isEmpty());
}

TEST_F(BorderStore, RenamesWithinItsRules) {
    ASSERT_EQ(borders::save({"mine", withColors(), false}), StoreResult::Stored);
    ASSERT_EQ(borders::save({"theirs", withColors(), false}), StoreResult::Stored);
    EXPECT_EQ(borders::rename("mine", "MINE"), StoreResult::Stored);
    EXPECT_EQ(borders::rename("MINE", "neon PULSE"), StoreResult::Refused);
    EXPECT_EQ(borders::rename("MINE", "Theirs"), StoreResult::Refused);
    EXPECT_EQ(borders::rename("nobody", "fresh"), StoreResult::Refused);
    EXPECT_EQ(borders::rename("MINE", " fresh "), StoreResult::Stored);
    EXPECT_EQ(names(borders::saved()), (QStringList{"fresh", "theirs"}));
}

TEST_F(BorderStore, DeletesExactCaseMatchesOneAtATime) {
    writeFile(borders::filePath(),
              R"([{"name": "Twin", "look": {"border": {"colors": [{"r": 1}]}}},
                  {"name": "twin", "look": {"border": {"colors": [{"g": 1}]}}}])");
    ASSERT_EQ(borders::remove("twin"), StoreResult::Stored);
    EXPECT_EQ(names(borders::saved()), QStringList{"Twin"});
    ASSERT_EQ(borders::remove("nobody"), StoreResult::Stored);
    EXPECT_EQ(names(borders::saved()), QStringList{"Twin"});
}

TEST_F(BorderStore, ASaveThatCouldNotBeWrittenSaysSo) {
    blockFile(borders::filePath());
    EXPECT_EQ(borders::save({"mine", withColors(), false}), StoreResult::NotWritten);
    EXPECT_EQ(borders::remove("mine"), StoreResult::NotWritten);
    EXPECT_FALSE(borders::write({}));
}

struct CornerCase {
    const char* look;
    // A point just inside the rectangle's top-left corner lies inside the outline.
    bool cornerFilled;
    // How far along the top edge the outline begins.
    double topStart;
};

TEST(BorderShape, CornersFollowShapeAndRadii) {
    const QRectF rect(0, 0, 100, 40);
    const CornerCase cases[] = {
        {R"({"shape": "rounded", "radius": 10})", false, 10},
        {R"({"shape": "rounded", "radius": 500})", false, 20},
        {R"({"shape": "rounded", "radius": -8})", true, 0},
        {R"({"shape": "pill", "radius": 2})", false, 20},
        {R"({"shape": "rounded", "radius": 6, "radii": [1, 2, 3]})", false, 6},
        {R"({"shape": "rounded", "radius": 6, "radii": [0, 9, 9, 9]})", true, 0},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.look);
        const QPainterPath path = borders::shapePath(rect, json(c.look), 1);
        EXPECT_EQ(path.contains(QPointF(0.6, 0.6)), c.cornerFilled);
        EXPECT_TRUE(path.contains(QPointF(50, 20)));
        // The leftmost point of the outline on its top edge.
        double start = 100;
        for (double x = 0; x <= 50; x += 0.25) {
            if (path.contains(QPointF(x, 0.01))) {
                start = x;
                break;
            }
        }
        EXPECT_NEAR(start, c.topStart, 1.0);
    }
    const QPainterPath circle = borders::shapePath(rect, json(R"({"shape": "circle"})"), 1);
    EXPECT_FALSE(circle.contains(QPointF(2, 20 - 15)));
    EXPECT_TRUE(circle.contains(QPointF(50, 20)));
    EXPECT_EQ(circle.boundingRect(), rect);
    // The scale turns the look's pixels into the rectangle's units.
    const QPainterPath half = borders::shapePath(rect, json(R"({"radius": 20})"), 0.5);
    EXPECT_FALSE(half.contains(QPointF(1, 1)));
    EXPECT_TRUE(half.contains(QPointF(6, 6)));
}

TEST(BorderThumbnail, StrokesAtHalfTheWidthBetweenOneAndSix) {
    EXPECT_EQ(thumbnailStrokeWidth(json(R"({"border": {"width": 40}})")), 6);
    EXPECT_EQ(thumbnailStrokeWidth(json(R"({"border": {"width": 1}})")), 1);
    EXPECT_EQ(thumbnailStrokeWidth(json(R"({"border": {}})")), 3);
    const QPixmap picture = borderThumbnail(borders::builtIns().at(1).look, 2);
    EXPECT_EQ(picture.size(), QSize(192, 112));
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    // The white border's stroke crosses the middle of the left edge, the middle stays faint.
    const QImage image = picture.toImage();
    int brightest = 0;
    for (int x = 0; x < 20; ++x) {
        brightest = std::max(brightest, image.pixelColor(x, 56).alpha());
    }
    EXPECT_EQ(brightest, 255);
    EXPECT_LT(image.pixelColor(96, 56).alpha(), 40);
}

}  // namespace
}  // namespace tandra
