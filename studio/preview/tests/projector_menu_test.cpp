// The projector entries' texts and screen labels, and the screenshot texts, as tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QMenu>

#include "preview/projectors/projector_menu.h"
#include "preview/projectors/screenshot_actions.h"
#include "testing/popup_menu.h"

namespace tandra {
namespace {

TEST(ScreenLabels, NameAScreenByMakerAndModelElseByItsOutput) {
    const struct {
        const char* maker;
        const char* model;
        const char* system;
        const char* name;
    } cases[] = {
        {"Dell", "U2720Q", "DP-1", "Dell U2720Q"},
        {"Dell", "DELL U2720Q", "DP-1", "DELL U2720Q"},  // the model already names the maker
        {"", "U2720Q", "DP-1", "U2720Q"},
        {"Dell", "", "DP-1", "DP-1"},
        {"  ", " ", " HDMI-1 ", "HDMI-1"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenName(c.maker, c.model, c.system), c.name) << c.maker << "/" << c.model;
    }
}

TEST(ScreenLabels, NumberSharedNamesInTheSystemsOrderAndGiveTheSize) {
    const struct {
        QStringList names;
        int index;
        QSize pixels;
        const char* label;
    } cases[] = {
        {{"HDMI-1"}, 0, {1920, 1080}, "HDMI-1 (1920 \u00d7 1080)"},
        {{"Dell U", "Dell U"}, 0, {2560, 1440}, "Dell U 1 (2560 \u00d7 1440)"},
        {{"Dell U", "Dell U"}, 1, {3840, 2160}, "Dell U 2 (3840 \u00d7 2160)"},
        {{"A", "B", "A"}, 2, {800, 600}, "A 2 (800 \u00d7 600)"},
        {{"A", "B", "A"}, 1, {800, 600}, "B (800 \u00d7 600)"},
        {{"A", ""}, 1, {1280, 720}, "Screen 2 (1280 \u00d7 720)"},
        {{"", ""}, 0, {1280, 720}, "Screen 1 (1280 \u00d7 720)"},
        {{"A"}, 3, {1, 1}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenLabelFor(c.names, c.index, c.pixels), QString::fromUtf8(c.label))
            << c.names.join(",").toStdString() << " #" << c.index;
    }
}

TEST(ScreenLabels, ScreensAreListedLeftToRightThenTopToBottom) {
    const struct {
        QList<QPoint> corners;
        QList<int> order;
    } cases[] = {
        {{{1920, 0}, {0, 0}}, {1, 0}},  // the secondary screen left of the primary comes first
        {{{0, 1080}, {0, 0}}, {1, 0}},
        {{{0, 0}, {0, 0}}, {0, 1}},
        {{{0, 0}, {-1920, 200}, {1920, -500}}, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenMenuOrder(c.corners), c.order);
    }
}

TEST(ScreenLabels, AnAmpersandShowsAsWrittenWithoutAShortcut) {
    EXPECT_EQ(escapeAmpersands("R&D && Co"), "R&&D &&&& Co");
    QMenu menu;
    QAction* action = menu.addAction(escapeAmpersands("R&D"));
    // What the menu draws: the doubled sign comes out single and nothing is underlined.
    EXPECT_EQ(action->iconText(), "R&D");
}

TEST(ProjectorEntries, CarryTheirLabelAndStayOffWhileProjectorsAreUnavailable) {
    ProjectorWindow::setContext(nullptr, {});
    const struct {
        const char* label;
        QStringList lines;
    } cases[] = {
        {"", {"Fullscreen projector [off]", "Windowed projector [off]"}},
        {"program", {"Fullscreen projector (program) [off]", "Windowed projector (program) [off]"}},
    };
    for (const auto& c : cases) {
        QMenu menu;
        addProjectorMenu(&menu, ProjectorKind::Program, QString(), c.label);
        QStringList top;
        for (const QString& line : testing_support::menuLines(&menu)) {
            if (!line.startsWith("> ")) {
                top << line;
            }
        }
        EXPECT_EQ(top, c.lines) << c.label;
        EXPECT_NE(menu.findChild<QMenu*>("ProjectorScreens"), nullptr);
    }
}

TEST(ScreenshotTexts, SayWhatWasSaved) {
    EXPECT_EQ(screenshots::savedText({}), "");
    EXPECT_EQ(screenshots::savedText({"/home/me/Tandra/Shot 1.png"}), "Saved Shot 1.png");
    EXPECT_EQ(screenshots::savedText({"/a/1.png", "/a/2.png", "/a/3.png"}), "Saved 3 screenshots");
}

TEST(ScreenshotTexts, AudioSourcesHaveNoPictureToTake) {
    const struct {
        const char* type;
        bool picture;
    } cases[] = {
        {"", false},
        {"tandra.audio_input", false},
        {"tandra.audio_output", false},
        {"tandra.image", true},
        {"tandra.camera", true},
        {"Tandra.audio_input", true},  // the test is case-sensitive
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenshots::hasPicture(c.type), c.picture) << c.type;
    }
}

}  // namespace
}  // namespace tandra
