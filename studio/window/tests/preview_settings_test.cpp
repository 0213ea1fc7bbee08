// The preview's settings in the main window on the offscreen platform: the status bar follows
// the drawing policy's note, and the "Advanced" entries store the drawing mode and the graphics
// priority (the mode forgetting the failure records when it goes back to Automatic).

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "preview/presentation/present_policy.h"
#include "preview/widget/preview_widget.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/advanced_menu.h"
#include "window/main_window.h"
#include "window/studio_status_bar.h"

namespace tandra {
namespace {

// The settings store in a scratch folder for the rest of this program's run.
class ScratchSettings : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        switchValue = qgetenv("TANDRA_PREVIEW_PRESENT");
        qunsetenv("TANDRA_PREVIEW_PRESENT");
    }
    void TearDown() override {
        qputenv("TANDRA_PREVIEW_PRESENT", switchValue);
        presentPolicy::instance().setNote(QString(), QString());
    }

    QTemporaryDir folder;
    QByteArray switchValue;
};

QAction* entry(QMenu* menu, const QString& path) {
    const QStringList names = path.split('/');
    for (qsizetype i = 0; i < names.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == names[i]) {
                found = action;
            }
        }
        if (!found || i + 1 == names.size()) {
            return found;
        }
        menu = found->menu();
        if (!menu) {
            return nullptr;
        }
    }
    return nullptr;
}

TEST_F(ScratchSettings, TheStatusBarShowsTheDrawingNoteAsPlainTextWhileThereIsOne) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    StudioStatusBar* bar = window.studioStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window.statusBar(), bar);
    EXPECT_FALSE(bar->noteLabel()->isVisibleTo(bar));

    const struct {
        const char* name;
        QString title;
        QString text;
        QString tooltip;
        bool shown;
    } rows[] = {
        {"a note", "Preview: compatibility drawing", "It fell back (device lost).",
         "It fell back (device lost).", true},
        {"a reason that looks like markup", "Preview: compatibility drawing",
         "It fell back (<b>lost</b>).", "<qt>It fell back (&lt;b&gt;lost&lt;/b&gt;).</qt>", true},
        {"no note", "", "", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        presentPolicy::instance().setNote(row.title, row.text);
        EXPECT_EQ(bar->noteLabel()->text(), row.title);
        EXPECT_EQ(bar->noteLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(bar->noteLabel()->toolTip(), row.tooltip);
        EXPECT_EQ(bar->noteLabel()->isVisibleTo(bar), row.shown);
    }

    StudioStatusBar::setStatusBarShown(false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(StudioStatusBar::statusBarShown());
    StudioStatusBar::setStatusBarShown(true);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(ScratchSettings, TheAdvancedEntriesStoreTheDrawingModeAndTheGraphicsPriority) {
    QMenu settingsMenu;
    QMenu* advanced = settingsMenu.addMenu("Advanced");
    advancedmenu::addPreviewEntries(advanced);
    ASSERT_NE(entry(advanced, "Preview drawing/Automatic"), nullptr);
    EXPECT_TRUE(entry(advanced, "Preview drawing/Automatic")->isChecked());
    EXPECT_TRUE(entry(advanced, "Graphics priority/Balanced (recommended)")->isChecked());

    // Legacy keeps what earlier runs remembered; Automatic forgets it and the note at once.
    QSettings().setValue("previewDrawing/fallback/key", "card");
    QSettings().setValue("previewDrawing/crash/key", "card");
    presentPolicy::instance().setNote("Preview: compatibility drawing", "It fell back.");
    entry(advanced, "Preview drawing/Legacy (compatibility)")->trigger();
    EXPECT_EQ(QSettings().value("previewDrawing/mode").toString(), "legacy");
    EXPECT_TRUE(presentPolicy::legacyMode());
    EXPECT_TRUE(QSettings().contains("previewDrawing/fallback/key"));
    QString reason;
    EXPECT_FALSE(presentPolicy::allowed("card", &reason));
    EXPECT_EQ(reason, "Preview drawing is set to Legacy");

    entry(advanced, "Preview drawing/Automatic")->trigger();
    EXPECT_EQ(QSettings().value("previewDrawing/mode").toString(), "automatic");
    EXPECT_FALSE(presentPolicy::legacyMode());
    EXPECT_FALSE(QSettings().contains("previewDrawing/fallback/key"));
    EXPECT_FALSE(QSettings().contains("previewDrawing/crash/key"));
    EXPECT_TRUE(presentPolicy::noteTitle().isEmpty());

    // A menu made afterwards shows the stored choices.
    entry(advanced, "Graphics priority/Let the system decide")->trigger();
    EXPECT_EQ(QSettings().value("performance/gpuPriority").toInt(), 2);
    EXPECT_EQ(PreviewWidget::gpuPriority(), 2);
    entry(advanced, "Preview drawing/Legacy (compatibility)")->trigger();
    QMenu again;
    advancedmenu::addPreviewEntries(&again);
    EXPECT_TRUE(entry(&again, "Graphics priority/Let the system decide")->isChecked());
    EXPECT_TRUE(entry(&again, "Preview drawing/Legacy (compatibility)")->isChecked());
    presentPolicy::setMode(0);
}

}  // namespace
}  // namespace tandra
