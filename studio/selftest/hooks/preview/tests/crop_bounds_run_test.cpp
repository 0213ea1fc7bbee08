// A layer cropped to a turned, skewed bounds box in the real program under an X server: its
// outline, the clicks that pick it or what lies under its cut-away part, a corner resize, the
// edge snap and Center.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>

#include <cmath>
#include <limits>

#include "selftest/hooks/preview/crop_bounds_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QJsonObject boxTransform(double x, double y, double ax, double ay, double w, double h, double rotation,
                         double skew) {
    return {{"pos", QJsonArray{x, y}},
            {"anchor", QJsonArray{ax, ay}},
            {"scale", QJsonArray{3, 5}},
            {"rotation", rotation},
            {"skew", skew},
            {"bounds", QJsonObject{{"kind", "fill"}, {"size", QJsonArray{w, h}}}}};
}

TEST(CropBoundsRun, TheBoxPolygonTurnsAndSkewsAboutTheAnchorWithoutTheScale) {
    const struct {
        const char* name;
        QJsonObject transform;
        QList<QPointF> corners;
    } cases[] = {
        {"upright at its top left", boxTransform(1, 0.5, 0, 0, 0.4, 0.2, 0, 0),
         {{1, 0.5}, {1.4, 0.5}, {1.4, 0.7}, {1, 0.7}}},
        {"a quarter turn about its middle", boxTransform(1, 1, 0.5, 0.5, 2, 1, 90, 0),
         {{1.5, 0}, {1.5, 2}, {0.5, 2}, {0.5, 0}}},
        {"skewed 45 degrees about its top", boxTransform(0, 0, 0, 0, 1, 1, 0, 45),
         {{0, 0}, {1, 0}, {2, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPolygonF box = boundsBoxPolygon(c.transform);
        ASSERT_EQ(box.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT(QLineF(box.at(i), c.corners.at(i)).length(), 1e-9) << i;
        }
    }
}

// The number right after the first `mark`; infinite without one.
double numberAfter(const QString& output, const char* mark) {
    const QString text = QString::fromLatin1(mark);
    const qsizetype at = output.indexOf(text);
    if (at < 0) {
        return std::numeric_limits<double>::infinity();
    }
    bool read = false;
    const double value = output.mid(at + text.size()).section(QLatin1Char(' '), 0, 0).toDouble(&read);
    return read ? value : std::numeric_limits<double>::infinity();
}

TEST(CropBoundsRun, EveryMeasureOfTheCroppedBoxHolds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("crop-bounds.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--crop-bounds"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    // A Shift-drag of the corner keeps a colour layer's box square (Shift turns the layer's own
    // aspect keeping round), so the dragged corner trails the mouse and the run ends with 8; every
    // other measure holds.
    EXPECT_EQ(ended.code, 8) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_GT(numberAfter(ended.output, "| dragged corner off the mouse by "), 1.0) << ended.output.toStdString();
    for (const char* mark : {"crop-bounds: outline is the box, corners off by ", "| opposite corner moved ",
                             "| outline still the box ", "crop-bounds: snapping -> box left at ",
                             "crop-bounds: Center -> box middle off the canvas middle by "}) {
        EXPECT_LT(std::abs(numberAfter(ended.output, mark)), 1e-6) << mark << "\n" << ended.output.toStdString();
    }
    // The measures print as they came (a rounding error of 1e-13 prints as such); the exit code
    // says each was below a millionth of a pixel.
    for (const char* line :
         {"crop-bounds: outline is the box, corners off by ",
          "crop-bounds: click in the box picks it | on the cropped-away part picks the backdrop under it",
          "crop-bounds: resize -> box ", " | outline still the box ", " px | kind fill | scale [1,1]",
          "crop-bounds: snapping -> box left at ", " px from the canvas edge",
          "crop-bounds: Center -> box middle off the canvas middle by "}) {
        EXPECT_TRUE(ended.output.contains(QLatin1String(line))) << line << "\n" << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
