// Opening a package over a stand-in for the core's package entry: the sheet first, then the
// request of its kind, the toast or the message that follows, and nothing when it is cancelled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

#include "core/core_client.h"
#include "library/plugin_updates.h"
#include "sources/packages/import_sheet.h"
#include "sources/packages/package_channel.h"
#include "sources/tandra_files.h"
#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::whenModal;

// Presses the button of that text on the sheet once the core's reading is in.
void answerSheet(const QString& button) {
    whenModal([button](QDialog* dialog) {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, button, sheet = QPointer<QDialog>(dialog)] {
            auto* read = qobject_cast<ImportSheet*>(sheet.data());
            if (read != nullptr && !read->ready()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            if (read == nullptr) {
                return;
            }
            for (QPushButton* b : read->findChildren<QPushButton*>()) {
                if (b->text() == button) {
                    b->click();
                    return;
                }
            }
            read->reject();
        });
        poll->start();
    });
}

class PackageOpening : public testing::Test {
protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        scenes = testing_support::openTwoScenes(client);
        files = new TandraFiles(
            client, &window, [this](const QString& text, int) { toasts.append(text); },
            [this](const QString& folder) {
                opened.append(folder);
                return true;
            });
        setPackageChannel([this](TandraCore*, const QJsonObject& request) {
            requests.append(request);
            if (request.value("op") == QLatin1String("inspect")) {
                return inspection;
            }
            return reply;
        });
    }
    void TearDown() override {
        setPackageChannel({});
        QSettings().clear();
    }

    QString package(const QString& name) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir settings;
    QTemporaryDir dir;
    CoreClient client;
    testing_support::TwoScenes scenes;
    QWidget window;
    TandraFiles* files = nullptr;
    QStringList toasts;
    QStringList opened;
    QList<QJsonObject> requests;
    QJsonObject inspection;
    QJsonObject reply;
};

TEST_F(PackageOpening, APresetGoesIntoTheSceneOnAirAndSaysWhatWasLeftOut) {
    inspection = {{"ok", true}, {"kind", "tandra.preset"}, {"name", "Lower third"}};
    reply = {{"ok", true}, {"name", "X"}, {"notes", QJsonArray{"first", "second"}},
             {"left_out", QJsonArray{QJsonObject{{"name", "clip.mp4"}, {"used_by", "Intro"}}}}};
    answerSheet("Add to collection");
    EXPECT_TRUE(files->open(package("third.tandrapreset")));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("op").toString(), QStringLiteral("drop_preset"));
    EXPECT_EQ(requests[1].value("scene").toString(), scenes.one);
    EXPECT_EQ(toasts, QStringList{"Added \u201CX\u201D: first; second; Missing: clip.mp4 (Intro)"});
}

TEST_F(PackageOpening, ACancelledSheetAppliesNothing) {
    inspection = {{"ok", true}, {"kind", "tandra.theme"}, {"name", "Dusk"}};
    answerSheet("Cancel");
    EXPECT_FALSE(files->open(package("dusk.tandratheme")));
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(PackageOpening, AProfileResizesTheCanvasAndWritesOnlyItsOwnSettings) {
    inspection = {{"ok", true}, {"kind", "tandra.profile"}, {"name", "Night"}};
    reply = {{"profile",
              QJsonObject{{"canvases", QJsonArray{QJsonObject{{"role", "main"},
                                                              {"resolution", QJsonArray{1280, 720}}}}},
                          {"settings", QJsonObject{{"video/fps", 30.0}, {"collection/current", "/elsewhere"}}}}},
             {"changes", QJsonArray{"Frame rate"}}};
    QSettings().setValue("collection/current", "/mine");
    answerSheet("Apply settings");
    EXPECT_TRUE(files->open(package("night.tandraprofile")));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Settings profile: canvas 1280 \u00D7 720"));
    EXPECT_EQ(client.readers().mainCanvas().value("resolution").toArray(), (QJsonArray{1280, 720}));
    EXPECT_EQ(QSettings().value("video/fps").toLongLong(), 30);
    EXPECT_EQ(QSettings().value("collection/current").toString(), QStringLiteral("/mine"));
    EXPECT_EQ(toasts.last(),
              QStringLiteral("Settings applied. Sign in or paste stream keys again where Studio asks."));
}

// A profile may name any folder for the recordings: one that isn't an existing folder of the
// user's is not used, and the user is told so.
TEST_F(PackageOpening, AProfilesMediaFolderThatIsntTheUsersIsNotUsedAndSaid) {
    QTemporaryDir scratch;
    const QString missing = QDir(scratch.path()).filePath("not-made");
    inspection = {{"ok", true}, {"kind", "tandra.profile"}, {"name", "Night"}};
    reply = {{"profile", QJsonObject{{"settings", QJsonObject{{"output/media_folder", missing}}}}},
             {"changes", QJsonArray{"Recordings folder"}}};
    QSignalSpy notices(&client, &CoreClient::notice);
    answerSheet("Apply settings");
    EXPECT_TRUE(files->open(package("night.tandraprofile")));
    EXPECT_EQ(QSettings().value("output/media_folder").toString(), missing);
    EXPECT_EQ(CoreClient::mediaFolder(), CoreClient::defaultMediaFolder());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().first().toString().startsWith(missing));
}

TEST_F(PackageOpening, ACollectionIsImportedOnThePoolAndOffered) {
    inspection = {{"ok", true}, {"kind", "tandra.scenes"}, {"name", "Friday"}};
    reply = {{"ok", true}, {"dir", "/collections/friday"}, {"name", "Friday"}};
    answerSheet("Import");
    QString said;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            said = box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == "Open it") {
                    button->click();
                }
            }
        }
    });
    poll->start();
    EXPECT_FALSE(files->open(package("friday.tandrascenes")));
    EXPECT_EQ(toasts.value(0), QStringLiteral("Importing\u2026"));
    ASSERT_TRUE(eventually([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(said, QStringLiteral("\u201CFriday\u201D was imported as a new collection."));
    EXPECT_EQ(opened, QStringList{"/collections/friday"});
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("op").toString(), QStringLiteral("import_scenes"));
    EXPECT_FALSE(requests[1].contains("media_dir"));
}

TEST_F(PackageOpening, AFailedApplyIsToldInAWarning) {
    QString said;
    whenModal([&](QDialog* dialog) {
        said = qobject_cast<QMessageBox*>(dialog) ? qobject_cast<QMessageBox*>(dialog)->text() : QString();
        dialog->reject();
    });
    EXPECT_FALSE(files->finishImport({{"kind", "tandra.theme"}, {"name", "Dusk"}},
                                     {{"ok", false}, {"error", "The file is damaged."}}));
    EXPECT_EQ(said, QStringLiteral("Couldn't import \u201CDusk\u201D:\nThe file is damaged."));
    EXPECT_EQ(files->applyNow("x", {{"kind", "tandra.robot"}}, {}, {}).value("error").toString(),
              QStringLiteral("Studio can't import this kind of file."));
}

// The warning of an install the core refused shows its title and whole reason, at the default
// type size and three points larger, for a short reason and a long one.
TEST_F(PackageOpening, TheWarningOfARefusedInstallShowsWhole) {
    const QString reasons[] = {
        QStringLiteral("It's already installed."),
        QStringLiteral("This plugin is made for macOS on Apple silicon and can't run on this computer, "
                       "which runs Linux on x86-64. Ask its maker for a version for your system, or "
                       "look in the gallery for one that does the same."),
    };
    // In the studio's own look, as the user meets it.
    ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        for (const QString& reason : reasons) {
            SCOPED_TRACE(reason.left(20).toStdString() + " at +" + std::to_string(larger));
            std::string shown = "no box";
            whenModal([&](QDialog* dialog) {
                QApplication::processEvents();
                shown = testing_support::cutOrOverlapping(*dialog);
                const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
                if (dialog->width() < title.horizontalAdvance(dialog->windowTitle())) {
                    shown += "the title is wider than the box; ";
                }
                dialog->reject();
            });
            EXPECT_FALSE(files->finishImport({{"kind", "tandra.plugin"}, {"name", "Waves Pro Ultra Studio Edition"}},
                                             {{"ok", false}, {"error", reason}}));
            EXPECT_EQ(shown, "");
        }
    }
    QApplication::setFont(normal);
}

// The user's themes folder of the test's own, and the built-in look back afterwards.
class PackagedThemes : public PackageOpening {
protected:
    void SetUp() override {
        PackageOpening::SetUp();
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        ASSERT_TRUE(ThemeManager::userThemesDir().startsWith(data.path()));
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
    }
    void TearDown() override {
        ThemeManager::instance().rescan();
        ThemeManager::instance().apply("studio-dark");
        if (savedDataHome.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome);
        }
        PackageOpening::TearDown();
    }
    // What the core's install leaves in the themes folder.
    void installedTheme(const QString& id, const QByteArray& panel) {
        QFile file(ThemeManager::userThemesDir() + "/" + id + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tandra-theme/1", "id": ")" + id.toUtf8() +
                   R"(", "extends": "studio-dark", "tokens": {"color.surface": ")" + panel + "\"}}");
    }

    QTemporaryDir data;
    QByteArray savedDataHome;
};

TEST_F(PackagedThemes, AnInstalledThemeIsAppliedAndOneThatWontLoadIsToldNotCelebrated) {
    ThemeManager& themes = ThemeManager::instance();
    inspection = {{"ok", true}, {"kind", "tandra.theme"}, {"name", "Dusk"}};
    reply = {{"ok", true}, {"id", "dusk"}, {"name", "Dusk"}};
    installedTheme("dusk", "#336699");
    answerSheet("Install");
    EXPECT_TRUE(files->open(package("dusk.tandratheme")));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("op").toString(), QStringLiteral("install_theme"));
    EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#336699"));
    EXPECT_EQ(toasts, QStringList{"Installed the theme \u201CDusk\u201D"});

    QSignalSpy told(&themes, &ThemeManager::themeError);
    installedTheme("night", "not a colour");
    EXPECT_TRUE(files->finishImport({{"kind", "tandra.theme"}, {"name", "Night"}},
                                    {{"ok", true}, {"id", "night"}, {"name", "Night"}}));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith("Couldn't apply theme \"night\":\n"));
    EXPECT_EQ(toasts.size(), 1) << "no success toast over the error";
    EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#336699"));
}

TEST_F(PackagedThemes, ARestoredBackupBringsTheThemeInEffectBackFromItsFile) {
    ThemeManager& themes = ThemeManager::instance();
    installedTheme("dusk", "#336699");
    themes.rescan();
    ASSERT_TRUE(themes.apply("dusk"));
    installedTheme("dusk", "#996633");  // as the backup restored it
    whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(files->finishImport({{"kind", "tandra.backup"}, {"name", "Backup"}},
                                    {{"ok", true}, {"settings", QJsonObject{}}, {"collections", QJsonArray{}}}));
    EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#996633"));
}

TEST_F(PackageOpening, ARestoredBackupKeepsItsSavedGradients) {
    QList<SavedGradient> kept;
    files->setWindowFacts(
        {{}, {}, {}, [&](const SavedGradient& gradient) { kept.append(gradient); }});
    whenModal([](QDialog* dialog) { dialog->reject(); });
    const QJsonArray gradients{
        QJsonObject{{"name", "Dusk"}, {"colors", QJsonArray{"#ff0000", "not a colour", "#80102030"}}},
        QJsonObject{{"name", ""}, {"colors", QJsonArray{"#00ff00"}}},
        QJsonObject{{"name", "Empty"}, {"colors", QJsonArray{"nothing"}}},
    };
    EXPECT_TRUE(files->finishImport({{"kind", "tandra.backup"}, {"name", "Backup"}},
                                    {{"ok", true},
                                     {"settings", QJsonObject{}},
                                     {"extras", QJsonObject{{"gradients", gradients}}},
                                     {"collections", QJsonArray{}}}));
    EXPECT_EQ(kept, (QList<SavedGradient>{
                        {"Dusk", {QColor("#ff0000"), QColor::fromRgba(qRgba(0x10, 0x20, 0x30, 0x80))}}}));
}

// A backup's and a profile's window layout is handed to the window when it is an object.
TEST_F(PackageOpening, ACarriedWindowLayoutIsAppliedWhenItIsAnObject) {
    QList<QJsonObject> applied;
    files->setWindowFacts({{}, {}, {}, {}, {}, [&](const QJsonObject& layout) { applied.append(layout); }});
    const QJsonObject layout{{"format", "tandra.layout"}, {"version", 1}};
    const QJsonObject backup{{"ok", true}, {"settings", QJsonObject{}}, {"collections", QJsonArray{}}};
    QJsonObject with = backup;
    with.insert("layout", layout);
    // Each restore says how it went in a dialog of its own.
    whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(files->finishImport({{"kind", "tandra.backup"}, {"name", "Backup"}}, with));
    QJsonObject odd = backup;
    odd.insert("layout", "not an object");
    whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(files->finishImport({{"kind", "tandra.backup"}, {"name", "Backup"}}, odd));
    whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(files->finishImport({{"kind", "tandra.backup"}, {"name", "Backup"}}, backup));
    files->applyNow("x", {{"kind", "tandra.profile"}}, {},
                    {{"settings", QJsonObject{}}, {"layout", layout}});
    EXPECT_EQ(applied, (QList<QJsonObject>{layout, layout}));
}

// A plug-in install that went hands its answer to the window's update notices, which restart the
// plug-in now (off air); one that failed reaches them not.
TEST_F(PackageOpening, AnInstalledPluginsRestartGoesToTheUpdateNotices) {
    PluginUpdates updates({}, {});
    QStringList reloaded;
    updates.setBusyReason([] { return QString(); });
    updates.setPluginRequest([&reloaded](const QJsonObject& request) {
        reloaded.append(request.value("id").toString());
        return QJsonObject{{"ok", true}, {"restarted", true}};
    });
    files->setPluginUpdates(&updates);
    inspection = {{"ok", true}, {"kind", "tandra.plugin"}, {"name", "Sound FX"}};
    reply = {{"ok", true},
             {"plugin", QJsonObject{{"id", "fx.sound"}, {"name", "Sound FX"}, {"version", "1.3.0"},
                                    {"source_types", QJsonArray{"fx.sound.player"}}}},
             {"previous", "1.2.0"},
             {"restart_pending", true}};
    answerSheet("Install");
    EXPECT_TRUE(files->open(package("sound.tandraplugin")));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("op").toString(), QStringLiteral("install_plugin"));
    EXPECT_EQ(requests[1].value("reload"), QJsonValue(false));
    EXPECT_EQ(reloaded, QStringList{"fx.sound"});
    EXPECT_EQ(toasts.last(), QStringLiteral("Updated \u201CSound FX\u201D to 1.3.0 (1.2.0 kept to go back to)."));

    reply = {{"ok", false}, {"error", "The signature doesn't match."},
             {"plugin", QJsonObject{{"id", "other"}}}, {"restart_pending", true}};
    EXPECT_FALSE(files->applyNow("sound.tandraplugin", inspection, {}, {}).value("ok").toBool());
    EXPECT_EQ(reloaded, QStringList{"fx.sound"}) << "a failed install restarts nothing";
    files->setPluginUpdates(nullptr);
}

}  // namespace
}  // namespace tandra
