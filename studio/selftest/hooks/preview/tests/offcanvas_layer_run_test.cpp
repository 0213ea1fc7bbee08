// Layers placed, widened and dragged past the canvas's edges in the real program under an X
// server, from the Inspector and on the preview, and a picture layer whose edges went past the
// canvas drawn over the canvas's whole height.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTextStream>

#include "selftest/hooks/preview/offcanvas_layer_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(OffcanvasLayerRun, TheLinesNumbersOverlayAndStandInAreWrittenAsRead) {
    EXPECT_EQ(offcanvasCheckLine(true, "x"), "offcanvas: ok   x");
    EXPECT_EQ(offcanvasCheckLine(false, "x"), "offcanvas: FAIL x");
    struct Number {
        double value;
        const char* text;
    };
    for (const Number& n : {Number{-400, "-400"}, Number{-300.00000000000006, "-300.00000000000006"},
                            Number{2.3703703703703702, "2.3703703703703702"}, Number{1e21, "1e+21"}}) {
        EXPECT_EQ(offcanvasNumber(n.value), n.text);
    }
    struct Overlay {
        const char* value;
        const char* picture;
        const char* folder;
    };
    for (const Overlay& o : {Overlay{"a.png,shots", "a.png", "shots"}, Overlay{",shots", "", "shots"},
                             Overlay{"a.png", "", ""}, Overlay{"a,b,c", "", ""}, Overlay{"", "", ""}}) {
        const auto [picture, folder] = offcanvasOverlay(o.value);
        EXPECT_EQ(picture, o.picture) << o.value;
        EXPECT_EQ(folder, o.folder) << o.value;
    }
    EXPECT_EQ(standInPixel(0, 0), qRgb(40, 200, 60));
    EXPECT_EQ(standInPixel(2559, 1079), qRgb(40 + 2559 * 180 / 2560, 200, 60 + 1079 * 150 / 1080));
}

void expectPicture(const QString& path) {
    const QImage picture(path);
    EXPECT_FALSE(picture.isNull()) << path.toStdString();
    EXPECT_GT(picture.width(), 100) << path.toStdString();
}

// On the software preview the tests run with, and on the default one, whose canvas the graphics
// card presents into a window of its own: the pixel rows are read from what the screen shows.
TEST(OffcanvasLayerRun, EveryEdgeAndCornerGoesPastTheCanvas) {
    for (const bool software : {true, false}) {
        SCOPED_TRACE(software ? "software preview" : "default preview");
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        QImage frame(320, 180, QImage::Format_ARGB32);
        frame.fill(QColor(200, 30, 30, 120));
        const QString overlay = studio.scratch("frame.png");
        ASSERT_TRUE(frame.save(overlay));
        const QString shots = studio.scratch("shots");
        QProcessEnvironment env = studio.environment();
        if (!software) {
            env.remove("TANDRA_PREVIEW");
        }
        const StudioEnded ended = studio.run({"--offcanvas-layer", "--offcanvas-overlay", overlay + "," + shots}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        // Every check holds for both layers: the game capture fitted in a box filling the canvas moves
        // by its centre though the picture layer lies over it there, and its picture follows its
        // box's dragged edges, as the rows the picture test reads show.
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("offcanvas: ALL OK")) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("offcanvas: FAIL")) << ended.output.toStdString();
        for (const QString& line : {QStringLiteral("offcanvas: Game starts {"), QStringLiteral("offcanvas: Plain starts {"),
                                    QStringLiteral("offcanvas: ok   Game: Inspector Position -400, -300 -> stored -400, -300 px"),
                                    QStringLiteral("offcanvas: ok   Game: Inspector Width 3000 -> drawn 3000 x "),
                                    QStringLiteral("offcanvas: ok   Game: left edge 3 screen px off the canvas edge snaps -> "),
                                    QStringLiteral("offcanvas: ok   Game: the same with Ctrl stays put -> "),
                                    QStringLiteral("offcanvas: ok   Game: corner dragged out past the canvas -> "),
                                    QStringLiteral("offcanvas: ok   Game: dragged by (-900, -500) px -> moved ("),
                                    QStringLiteral("offcanvas: ok   Game: bottom edge dragged to 250 px below the canvas -> bottom "),
                                    QStringLiteral("offcanvas: ok   Game: top edge dragged to 150 px above the canvas -> top "),
                                    QStringLiteral("offcanvas: ok   Plain: Inspector Position -400, -300 -> stored -400, -300 px"),
                                    QStringLiteral("offcanvas: ok   Plain: Inspector Width 3000 -> drawn 3000 x "),
                                    QStringLiteral("offcanvas: ok   Plain: dragged by (-900, -500) px -> moved ("),
                                    QStringLiteral("offcanvas: ok   Plain: left edge 3 screen px off the canvas edge snaps -> "),
                                    QStringLiteral("offcanvas: ok   Plain: the same with Ctrl stays put -> "),
                                    QStringLiteral("offcanvas: ok   Plain: bottom edge dragged to 250 px below the canvas -> bottom "),
                                    QStringLiteral("offcanvas: ok   Plain: top edge dragged to 150 px above the canvas -> top "),
                                    QStringLiteral("offcanvas: ok   Plain: corner dragged out past the canvas -> "),
                                    QStringLiteral("offcanvas: ok   rendered: canvas row 40 / 1040 before #")}) {
            EXPECT_TRUE(ended.output.contains(line)) << line.toStdString() << "\n" << ended.output.toStdString();
        }
        EXPECT_FALSE(ended.output.contains("offcanvas: refused:")) << ended.output.toStdString();
        for (const char* name : {"standin.png", "before-bare.png", "after-bare.png", "corner-bare.png",
                                 "before-with-frame.png", "after-with-frame.png", "corner-with-frame.png"}) {
            expectPicture(shots + "/" + name);
        }
    }
}

TEST(OffcanvasLayerRun, WithSnappingTurnedOffTheSnapCheckFails) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // Turned off in the user's settings, the left edge stays where it was dropped.
    QFile settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"));
    ASSERT_TRUE(settings.open(QIODevice::Append | QIODevice::Text));
    QTextStream(&settings) << "\n[canvas]\nsnap=false\n";
    settings.close();
    const StudioEnded unsnapped = studio.run({"--offcanvas-layer"});
    ASSERT_TRUE(unsnapped.finished) << unsnapped.output.toStdString();
    EXPECT_EQ(unsnapped.code, 8) << unsnapped.output.toStdString();
    EXPECT_TRUE(unsnapped.output.contains(
        "offcanvas: FAIL Game: left edge 3 screen px off the canvas edge snaps -> "))
        << unsnapped.output.toStdString();
    EXPECT_TRUE(unsnapped.output.contains("offcanvas: FAILED")) << unsnapped.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
