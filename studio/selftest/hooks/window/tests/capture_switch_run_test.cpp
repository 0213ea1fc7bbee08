// The capture switch check: the menu entries as its lines write them, and the check in the real
// program under an X server with the made-up lists: every check holds (each switch lands in the
// layer's source and undo puts it back, the system's lists are offered whole), the pictures of the open menus are written, and a run
// without its folder is refused.

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "selftest/hooks/window/capture_switch_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(CaptureEntries, HeadingsInBracketsTickedEntriesMarkedSeparatorsLeftOut) {
    QMenu menu;
    EXPECT_EQ(captureEntriesText(captureMenuEntries(&menu)), QString());
    menu.addAction(QStringLiteral("Looking…"))->setEnabled(false);
    EXPECT_EQ(captureEntriesText(captureMenuEntries(&menu)), QStringLiteral("Looking…"));
    menu.clear();
    auto* holder = new QWidget(&menu);
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(new QLabel(QStringLiteral("GAMES")));
    auto* heading = new QWidgetAction(&menu);
    heading->setDefaultWidget(holder);
    heading->setText(QStringLiteral("Games, not shown"));
    menu.addAction(heading);
    auto* group = new QActionGroup(&menu);
    QAction* hades = menu.addAction(QStringLiteral("Hades II"));
    hades->setCheckable(true);
    group->addAction(hades);
    QAction* notes = menu.addAction(QStringLiteral("Notes"));
    notes->setCheckable(true);
    notes->setChecked(true);
    group->addAction(notes);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Pick another…"));
    const QList<CaptureMenuEntry> entries = captureMenuEntries(&menu);
    EXPECT_EQ(captureEntriesText(entries), QStringLiteral("[GAMES] | Hades II | ✓ Notes | Pick another…"));
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[0].heading);
    EXPECT_FALSE(entries[0].checked);
    EXPECT_TRUE(entries[2].checkable);
}

TEST(CaptureSwitchRuns, EverySwitchLandsInTheLayerAndUndoPutsItBack) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded refused = studio.run({"--capture-switch"});
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2) << refused.output.toStdString();

    const QString folder = studio.scratch("capture-switch");
    const StudioEnded ended = studio.run({"--capture-switch", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(QStringLiteral("capture-switch: ok\n")) || ended.output.endsWith(QStringLiteral("capture-switch: ok")))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(QStringLiteral("capture-switch: FAIL"))) << ended.output.toStdString();
    for (const char* line :
         {"capture-switch: ok    window, layers: lists [GAMES] | Hades II  ·  Hades2.exe | [OTHER WINDOWS] | ✓ Notes  ·  notes.exe | "
          "Twitch chat - Google Chrome  ·  chrome.exe | Pick another…",
          "capture-switch: ok    display, layers: undo puts it back", "capture-switch: ok    window, preview: undo puts it back",
          "capture-switch: ok    game, layers: undo puts it back",
          "capture-switch: ok    and the open menu fills in when the lists arrive",
          "capture-switch: ok    window: Choose again asks anew (pick 1)",
          "capture-switch: ok    window, Pick another…: that layer in the Inspector, its list at hand",
          "capture-switch: ok    game, Pick another…: that layer in the Inspector, its list at hand"}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(line))) << line << "\n" << ended.output.toStdString();
    }
    // The system's own lists are looked up and offered, or, without screen recording, asked for.
    EXPECT_TRUE(ended.output.contains(QStringLiteral("capture-switch: ok    the system's lists: ")) ||
                ended.output.contains(QStringLiteral("capture-switch: ok    screen recording not allowed here")))
        << ended.output.toStdString();
    for (const char* shot : {"capture-switch-offscreen-display-layers.png", "capture-switch-offscreen-window-preview.png",
                             "capture-switch-offscreen-game-pick-another.png",
                             "capture-switch-offscreen-window-system-dialog.png"}) {
        EXPECT_FALSE(QImage(QDir(folder).filePath(QStringLiteral("shots/") + QLatin1String(shot))).isNull()) << shot;
    }
}

}  // namespace
}  // namespace tandra::selftest
