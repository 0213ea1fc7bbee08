// A layer with a border dragged into the corners, near a grid line, against another bordered layer,
// resized and fitted on the preview of the real program under an X server: each check's line, the
// verdict, the pictures and the snapping settings put back as the user had them.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>
#include <QSettings>

#include "selftest/hooks/preview/snap_border_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SnapBorderRun, TheBordersReachFollowsItsAlignmentAndGrowsTheOutline) {
    const struct {
        const char* align;
        double reach;
    } cases[] = {{"outside", 10}, {"center", 5}, {"inside", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        const QJsonObject look = snapBorderLook(10, QString::fromLatin1(c.align));
        EXPECT_EQ(look.value("border").toObject().contains("align"), QLatin1String(c.align) != "outside");
        EXPECT_DOUBLE_EQ(snapBorderReach(look), c.reach);
    }
    EXPECT_DOUBLE_EQ(snapBorderReach(QJsonObject()), 0);

    // A quarter-turned outline grows along its own sides.
    const QPolygonF turned{QList<QPointF>{{10, 0}, {10, 20}, {0, 20}, {0, 0}}};
    const QPolygonF grown = grownOutline(turned, 2);
    const QList<QPointF> want{{12, -2}, {12, 22}, {-2, 22}, {-2, -2}};
    ASSERT_EQ(grown.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(QLineF(grown.at(i), want.at(i)).length(), 1e-12) << i;
    }
}

TEST(SnapBorderRun, ACheckHoldsBelowAMillionthAndAZoomAtTheEdgeIsCut) {
    bool pass = true;
    EXPECT_EQ(snapCheckLine(pass, "near", {10, 10}, {10, 10 + 5e-7}),
              "snap-border: near -> box at 10 , 10 canvas px, want 10 , 10 | held");
    EXPECT_TRUE(pass);
    EXPECT_EQ(snapCheckLine(pass, "off", {0, 0}, {1e-6, 0}),
              "snap-border: off -> box at 0 , 0 canvas px, want 1e-06 , 0 | FAILED");
    EXPECT_FALSE(pass);
    snapCheckLine(pass, "back", {0, 0}, {0, 0});
    EXPECT_FALSE(pass);

    const QRect picture(0, 0, 800, 450);
    EXPECT_EQ(snapZoomRect(picture, {400, 200}, 1), QRect(340, 155, 120, 90));
    EXPECT_EQ(snapZoomRect(picture, {10, 440}, 1), QRect(0, 395, 70, 55));
    EXPECT_EQ(snapZoomRect(QRect(0, 0, 1600, 900), {400, 200}, 2), QRect(680, 310, 240, 180));
}

const char* const kSnapBorderChecks[] = {
    "snap-border: outside border, dragged to the top-left corner -> box at 10 , 10 canvas px, want 10 , 10 | held",
    "snap-border: center border, dragged to the top-left corner -> box at 5 , 5 canvas px, want 5 , 5 | held",
    "snap-border: inside border, dragged to the top-left corner -> box at 0 , 0 canvas px, want 0 , 0 | held",
    "snap-border: outside border, dragged to the bottom-right corner -> box at 1510 , 770 canvas px, want 1510 , 770 "
    "| held",
    "snap-border: outside border, dragged near the grid line at (120, 60) -> box at 130 , 70 canvas px, want 130 , 70 "
    "| held",
    "snap-border: outside border, dragged against another bordered layer -> box at 880 , 640 canvas px, want 880 , "
    "640 | held",
    "snap-border: resized toward the canvas middle -> box right at 950 canvas px, want 950 | held",
    "snap-border: every check held",
};

TEST(SnapBorderRun, EveryBorderSnapsByItsOuterEdge) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString settingsFile = studio.scratch("settings/Dunmere/Tandra Studio.ini");
    const QString folder = studio.scratch("snap/pictures");
    const StudioEnded ended = studio.run({"--snap-border", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const char* line : kSnapBorderChecks) {
        EXPECT_TRUE(ended.output.contains(QLatin1String(line))) << line << "\n" << ended.output.toStdString();
    }
    // What shows of a fitted layer starts at a rounding error from 0, printed as it came.
    const struct {
        const char* name;
        const char* box;
    } fits[] = {{"outside", "1900 x 1060"}, {"center", "1910 x 1070"}, {"inside", "1920 x 1080"},
                {"no border", "1920 x 1080"}};
    for (const auto& fit : fits) {
        const QString start = QStringLiteral("snap-border: Fit to canvas, %1 -> Fit box %2 canvas px, what shows from y ")
                                  .arg(fit.name, fit.box);
        const qsizetype at = ended.output.indexOf(start);
        ASSERT_GE(at, 0) << start.toStdString() << "\n" << ended.output.toStdString();
        const QString line = ended.output.mid(at, ended.output.indexOf('\n', at) - at);
        EXPECT_TRUE(line.endsWith(QStringLiteral(" to 1080 | want box %1 , shows 0 to 1080 | held").arg(fit.box)))
            << line.toStdString();
    }
    for (const char* name : {"corner-before", "corner-outside", "corner-center", "corner-bottom-right", "grid-outside",
                             "layer-to-layer", "fit-outside"}) {
        for (const QString& file : {QString::fromLatin1(name), QString::fromLatin1(name) + "-zoom"}) {
            const QImage picture(QDir(folder).filePath(file + ".png"));
            EXPECT_FALSE(picture.isNull()) << file.toStdString();
            EXPECT_GT(picture.width(), 0);
        }
    }
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("corner-inside.png")));
    // A user who never set the snapping keys ends with snapping on and the other two unset.
    QSettings settings(settingsFile, QSettings::IniFormat);
    EXPECT_TRUE(settings.value("canvas/snap").toBool());
    EXPECT_FALSE(settings.contains("canvas/snapToGrid"));
    EXPECT_FALSE(settings.contains("canvas/snapDistance"));
}

TEST(SnapBorderRun, TheUsersOwnSnappingSettingsComeBack) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString settingsFile = studio.scratch("settings/Dunmere/Tandra Studio.ini");
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue("canvas/snap", false);
        settings.setValue("canvas/snapToGrid", true);
        settings.setValue("canvas/snapDistance", 12);
    }
    const StudioEnded ended = studio.run({"--snap-border", studio.scratch("snap")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    // The run snaps by its own settings, whatever the user's were.
    EXPECT_TRUE(ended.output.contains(QLatin1String(kSnapBorderChecks[0]))) << ended.output.toStdString();
    QSettings settings(settingsFile, QSettings::IniFormat);
    EXPECT_FALSE(settings.value("canvas/snap").toBool());
    EXPECT_TRUE(settings.value("canvas/snapToGrid").toBool());
    EXPECT_EQ(settings.value("canvas/snapDistance").toInt(), 12);
}

}  // namespace
}  // namespace tandra::selftest
