// The layer menu check in the real program under an X server the test starts: every entry it
// walks (replace, rename key, the transform, filter and layer clipboards, fit to canvas) does
// what it offers and is one undo step. The pieces it reads the menu and reports with are tried on
// plain menus.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "selftest/hooks/layers/layer_menu_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// The verdict line; the check's notes ("layer-menu: Fit to canvas -> …") come before it.
QString verdictLine(const QString& output) {
    for (const QString& line : output.split('\n')) {
        if (line.startsWith("layer-menu: ok") || line.startsWith("layer-menu: FAIL")) {
            return line;
        }
    }
    return {};
}

TEST(LayerMenuCheck, ThePasteEntriesAreReadFromTheSubmenuOfThatTitleOnly) {
    QMenu menu;
    menu.addAction("As a separate copy");  // top-level: not the submenu's
    QMenu* other = menu.addMenu("Paste layer");
    other->addAction("Linked to the original");
    QMenu* paste = menu.addMenu("Paste layer (Cam)");
    QAction* separate = paste->addAction("As a separate copy");
    paste->addSeparator();
    QAction* mirror = paste->addAction("As a mirror");
    const QHash<QString, QAction*> entries = submenuActions(&menu, "Paste layer (Cam)");
    EXPECT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.value("As a separate copy"), separate);
    EXPECT_EQ(entries.value("As a mirror"), mirror);
    EXPECT_FALSE(entries.contains("Linked to the original"));
    EXPECT_TRUE(submenuActions(&menu, "Paste layer (Webcam)").isEmpty());

    EXPECT_EQ(layerMenuReport({}), "layer-menu: ok");
    EXPECT_EQ(layerMenuReport({"Replace source… is offered", "the rename key renamed it"}),
              "layer-menu: FAIL Replace source… is offered; the rename key renamed it");
}

TEST(LayerMenuCheck, EveryEntryHoldsOnTheRealWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--layer-menu-check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString line = verdictLine(ended.output);
    ASSERT_FALSE(line.isEmpty()) << ended.output.toStdString();
    EXPECT_EQ(line, "layer-menu: ok") << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << line.toStdString();
    EXPECT_TRUE(ended.output.contains("layer-menu: Fit to canvas -> {")) << ended.output.toStdString();
    // The display capture is picked in the preview; the preview doesn't crop a screen capture, so
    // its Alt-drag is told as left out rather than measured.
    EXPECT_TRUE(ended.output.contains("layer-menu: Alt-crop left out: the preview doesn't crop a display capture"))
        << ended.output.toStdString();

    // Without a collection named, the check would change the user's own: refused.
    const StudioEnded refused = studio.run({"--layer-menu-check"}, false);
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.output.contains("layer-menu-check: needs a collection named on the command line"))
        << refused.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
