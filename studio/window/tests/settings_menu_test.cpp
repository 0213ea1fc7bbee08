// The settings button's menu on the offscreen platform: the file, collection and help menus,
// the gallery entry's update count, the restart switch written before it is announced, the
// new-source question's switch, the raid and stream-info switches of ending and going live, the
// upload entries without a log, and the advanced entries.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "automation/avatars/avatars_dialog.h"
#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "window/performance_settings.h"

namespace tandra {
namespace {

// The settings store in a scratch folder for the rest of this program's run.
class SettingsMenu : public testing::Test {
  protected:
    void SetUp() override { testing_support::keepSettingsIn(folder_.path()); }
    // The settings menu's "Advanced" submenu, handed to `use` while the menu is open.
    void withAdvanced(const std::function<void(QMenu*)>& use) {
        ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                                   [&](QMenu* menu) {
                                                       QAction* entry = testing_support::menuEntry(
                                                           menu, "Advanced");
                                                       ASSERT_NE(entry, nullptr);
                                                       use(entry->menu());
                                                   }));
    }
    QTemporaryDir folder_;
    CoreClient client_;
    HeaderBar bar_{client_, QStringLiteral("Show")};
};

TEST_F(SettingsMenu, HoldsTheHelpEntriesAndTheFileAndCollectionMenus) {
    QList<QMenu*> handed;
    QObject::connect(&bar_, &HeaderBar::fileMenuRequested, [&](QMenu* menu) {
        handed << menu;
        menu->addAction("Save");
    });
    QObject::connect(&bar_, &HeaderBar::collectionMenuRequested,
                     [&](QMenu* menu) { handed << menu; });
    QStringList lines;
    ASSERT_TRUE(testing_support::withPopupMenu(
        [&] { bar_.showSettingsMenu(); },
        [&](QMenu* menu) { lines = testing_support::menuLines(menu); }));
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"File", "> Save", "---"}));
    const qsizetype help = lines.indexOf("Help");
    ASSERT_GE(help, 0);
    EXPECT_EQ(lines.mid(help),
              QStringList({"Help", "> Check for updates…", "> ---", "> Show Log Files",
                           "> Start a Fresh Log", "> Upload Current Log…", "> Upload Previous Log…",
                           "> ---", "> About Tandra Studio"}));
    EXPECT_EQ(lines.at(help - 1), "---");
    EXPECT_EQ(lines.at(help - 2), "Collection");
}

TEST_F(SettingsMenu, NamesPluginUpdatesInTheGalleryEntry) {
    const struct {
        int count;
        const char* entry;
    } cases[] = {
        {0, "Gallery…"}, {1, "Gallery… (1 plugin update)"}, {3, "Gallery… (3 plugin updates)"}};
    for (const auto& c : cases) {
        bar_.setPluginUpdates(c.count);
        const QStringList lines = testing_support::popupLines([&] { bar_.showSettingsMenu(); });
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.entry))) << c.count;
    }
}

TEST_F(SettingsMenu, TheRestartSwitchIsWrittenBeforeItIsAnnounced) {
    QList<bool> heard;
    QObject::connect(&bar_, &HeaderBar::liveRecoveryToggled, [&](bool on) {
        EXPECT_EQ(QSettings().value("live/restartAfterCrash").toBool(), on);
        heard << on;
    });
    for (bool on : {false, true}) {
        ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                                   [&](QMenu* menu) {
                                                       auto* entry = menu->findChild<QAction*>(
                                                           "RestartAfterCrash");
                                                       ASSERT_NE(entry, nullptr);
                                                       EXPECT_EQ(entry->isChecked(), !on);
                                                       entry->trigger();
                                                   }));
    }
    EXPECT_EQ(heard, QList<bool>({false, true}));
}

TEST_F(SettingsMenu, TheNewSourceQuestionIsOnUntilSwitchedOff) {
    QSettings().remove("mixer/ask_new_sources");
    for (bool on : {false, true}) {
        ASSERT_TRUE(testing_support::withPopupMenu(
            [&] { bar_.showSettingsMenu(); },
            [&](QMenu* menu) {
                auto* entry = menu->findChild<QAction*>("AskNewSources");
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->text(), "Ask about audio for new sources");
                EXPECT_EQ(entry->isChecked(), !on);
                entry->trigger();
            }));
        EXPECT_EQ(QSettings().value("mixer/ask_new_sources").toBool(), on);
    }
}

TEST_F(SettingsMenu, TheGoLiveAndEndStreamSwitchesWriteTheirSettings) {
    const struct {
        const char* name;
        const char* text;
        const char* key;
        bool byDefault;
    } rows[] = {
        {"AskRaidOnEnd", "Ask to raid when ending a stream", "raid/askOnEnd", true},
        {"SkipStreamInfoOnGoLive", "Don't update stream info when going live", "streamInfo/skipOnGoLive", false},
    };
    for (const auto& row : rows) {
        QSettings().remove(row.key);
        for (bool expected : {!row.byDefault, row.byDefault}) {
            ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                                       [&](QMenu* menu) {
                                                           auto* entry = menu->findChild<QAction*>(row.name);
                                                           ASSERT_NE(entry, nullptr) << row.name;
                                                           EXPECT_EQ(entry->text(), row.text);
                                                           EXPECT_FALSE(entry->toolTip().isEmpty());
                                                           EXPECT_EQ(entry->isChecked(), !expected) << row.name;
                                                           entry->trigger();
                                                       }));
            EXPECT_EQ(QSettings().value(row.key).toBool(), expected) << row.name;
        }
    }
}

TEST_F(SettingsMenu, UploadingWithoutALogSaysSoAndSendsNothing) {
    const struct {
        const char* entry;
        const char* said;
    } cases[] = {{"Upload Previous Log…", "There's no log from a previous session."},
                 {"Upload Current Log…", "Studio isn't keeping a log file this session."}};
    for (const auto& c : cases) {
        QString said;
        testing_support::whenModal([&](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                said = box->text();
            }
            dialog->accept();
        });
        ASSERT_TRUE(testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); },
                                                   QString::fromUtf8(c.entry)));
        EXPECT_EQ(said, c.said) << c.entry;
    }
}

TEST_F(SettingsMenu, AdvancedOpensTheCardDialogsBeforeThePreviewChoices) {
    QSignalSpy graphics(&bar_, &HeaderBar::graphicsCardsRequested);
    QSignalSpy network(&bar_, &HeaderBar::networkCardsRequested);
    QStringList advanced;
    ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                               [&](QMenu* menu) {
                                                   QAction* entry =
                                                       testing_support::menuEntry(menu, "Advanced");
                                                   ASSERT_NE(entry, nullptr);
                                                   advanced =
                                                       testing_support::menuLines(entry->menu());
                                               }));
    EXPECT_EQ(advanced.mid(0, 9),
              QStringList({"Graphics cards…", "Network cards…", "---",
                           "Keep everything ready (uses more memory)",
                           "Decode videos on the graphics card", "Browser engine",
                           "> Built-in (Chromium)", "> Windows WebView2", "Preview drawing"}));
    // The memory line cannot be chosen; its text is made as the submenu shows.
    EXPECT_EQ(advanced.last(), " [off]");
    ASSERT_TRUE(testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); }, "Network cards…"));
    EXPECT_EQ(graphics.count(), 0);
    EXPECT_EQ(network.count(), 1);
}

TEST_F(SettingsMenu, TheAdvancedSwitchesShowTheStoredChoicesAndWriteThem) {
    const struct {
        QVariant keepReady;
        QVariant hwDecode;
        QVariant engine;
        bool keepChecked;
        bool decodeChecked;
        const char* engineChecked;
    } cases[] = {
        {{}, {}, {}, false, true, "Built-in (Chromium)"},
        {true, false, 1, true, false, "Windows WebView2"},
        {false, true, "edge", false, true, "Built-in (Chromium)"},
        {false, true, 2, false, true, "Built-in (Chromium)"},
    };
    auto store = [](const char* key, const QVariant& value) {
        value.isValid() ? QSettings().setValue(key, value) : QSettings().remove(key);
    };
    for (const auto& c : cases) {
        store("performance/keepReady", c.keepReady);
        store("performance/hwDecode", c.hwDecode);
        store("web/engine", c.engine);
        withAdvanced([&](QMenu* advanced) {
            EXPECT_EQ(advanced->findChild<QAction*>("KeepReady")->isChecked(), c.keepChecked);
            EXPECT_EQ(advanced->findChild<QAction*>("HardwareDecoding")->isChecked(),
                      c.decodeChecked);
            QAction* engines = testing_support::menuEntry(advanced, "Browser engine");
            QStringList checked;
            for (QAction* action : engines->menu()->actions()) {
                if (action->isChecked()) {
                    checked << action->text();
                }
            }
            EXPECT_EQ(checked, QStringList{c.engineChecked}) << c.engine.toString().toStdString();
        });
    }
    withAdvanced([](QMenu* advanced) {
        advanced->findChild<QAction*>("KeepReady")->trigger();
        EXPECT_TRUE(QSettings().value("performance/keepReady").toBool());
        advanced->findChild<QAction*>("HardwareDecoding")->trigger();
        EXPECT_FALSE(QSettings().value("performance/hwDecode").toBool());
    });
    EXPECT_TRUE(performance::keepReady());
    EXPECT_FALSE(performance::hwDecode());
}

TEST_F(SettingsMenu, ANewBrowserEngineIsStoredAndSaidToRunFromTheNextStart) {
    QSettings().setValue("web/engine", 0);
    QStringList said;
    // Answers every box until the end of the test; only one may come.
    testing_support::whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        said << box->windowTitle() << box->text();
        box->accept();
    });
    ASSERT_TRUE(
        testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); }, "Built-in (Chromium)"));
    EXPECT_TRUE(said.isEmpty());
    ASSERT_TRUE(
        testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); }, "Windows WebView2"));
    EXPECT_EQ(said, QStringList({"Browser engine",
                                 "Studio uses the new browser engine the next time it starts."}));
    EXPECT_EQ(QSettings().value("web/engine").toInt(), 1);
    EXPECT_TRUE(webengine::isWebView2());
}

TEST_F(SettingsMenu, TheMemoryLineIsWorkedOutEachTimeAdvancedShows) {
    withAdvanced([](QMenu* advanced) {
        QAction* memory = advanced->findChild<QAction*>("KeepReadyMemory");
        ASSERT_NE(memory, nullptr);
        EXPECT_FALSE(memory->isEnabled());
        for (int shown = 0; shown < 2; ++shown) {
            memory->setText("stale");
            emit advanced->aboutToShow();
            // No preview has started a renderer here.
            EXPECT_EQ(memory->text(), "Memory: worked out once the preview starts");
        }
    });
    const struct {
        QJsonObject estimate;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{{"sources", 0}, {"bytes", 0}, {"extra_bytes", 0}},
         "nothing to keep ready in this collection"},
        {{{"sources", 1}, {"bytes", 52428800}, {"extra_bytes", 1048575}},
         "about 50 MB for 1 source, no more than now"},
        {{{"sources", 3}, {"bytes", 2147483648.0}, {"extra_bytes", 536870912}},
         "about 2.0 GB for 3 sources, 512 MB more than now"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(performance::memoryTextFor(c.estimate), c.text) << c.text;
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// The avatar settings live in a data folder of the test's own.
TEST_F(SettingsMenu, AvatarsIsOfferedWhileTheFeatureIsOn) {
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    for (const bool on : {false, true}) {
        QString error;
        ASSERT_TRUE(AvatarsDialog::setFeatureEnabled(on, &error)) << error.toStdString();
        QSignalSpy asked(&bar_, &HeaderBar::avatarsRequested);
        QStringList lines;
        ASSERT_TRUE(testing_support::withPopupMenu(
            [&] { bar_.showSettingsMenu(); },
            [&](QMenu* menu) {
                lines = testing_support::menuLines(menu);
                if (QAction* entry = testing_support::menuEntry(menu, "Avatars…")) {
                    entry->trigger();
                }
            }));
        const qsizetype at = lines.indexOf("Avatars…");
        EXPECT_EQ(at >= 0, on);
        EXPECT_EQ(asked.count(), on ? 1 : 0);
        if (on) {
            EXPECT_EQ(lines.at(at - 1), "Don't update stream info when going live");
            EXPECT_EQ(lines.at(at + 1), "Audio");
        }
    }
    AvatarsDialog::setFeatureEnabled(false, nullptr);
    qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
}  // namespace tandra
