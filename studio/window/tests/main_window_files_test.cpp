// The main window's collection menu and the files it opens, over real collection folders on the
// offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include "core/core_client.h"
#include "library/plugin_updates.h"
#include "sources/collections.h"
#include "sources/manage_collections_dialog.h"
#include "sources/tandra_files.h"
#include "window/chrome/session_banner.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"
#include "window/header_bar.h"
#include "window/main_window.h"
#include "theme/theme_manager.h"
#include "window/toast.h"

namespace tandra {
namespace {

QStringList entryTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("---")
                                        : action->text() + (action->isChecked() ? "*" : ""));
    }
    return texts;
}

QAction* entry(const QMenu& menu, const QString& text) {
    return testing_support::menuEntry(&menu, text);
}

// A collection of its own in `root`/`name`, saved to disk and closed again.
QString makeCollection(const QString& root, const QString& name) {
    const QString folder = QDir(root).filePath(name);
    QDir().mkpath(folder);
    CoreClient maker;
    QString error;
    EXPECT_TRUE(maker.open(folder, &error)) << error.toStdString();
    // The collection file is written once something changed.
    EXPECT_TRUE(maker.transact(
        "Scene", QJsonArray{QJsonObject{
                     {"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", name}}}));
    EXPECT_TRUE(maker.saveNow(5000));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("collection.json")));
    return folder;
}

class MainWindowFiles : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        root = QDir(top.path()).filePath("collections");
        first = makeCollection(root, "first");
        QString error;
        ASSERT_TRUE(client.open(first, &error)) << error.toStdString();
        window = std::make_unique<MainWindow>(client, collectionName(first), QString());
        window->setCollectionsFolder(root);
    }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir settings;
    QTemporaryDir top;
    QString root;
    QString first;
    CoreClient client;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowFiles, TheCollectionMenuMakesOpensAndSwitchesCollections) {
    QMenu menu;
    emit window->headerBar()->collectionMenuRequested(&menu);
    EXPECT_EQ(entryTexts(menu),
              (QStringList{"first*", "---", "New collection…", "Import from OBS…",
                           "Import from Meld…", "Manage collections…"}));

    // Picking the open one changes nothing.
    const qint64 revision = client.readers().revision();
    entry(menu, "first")->trigger();
    EXPECT_EQ(client.folder(), first);
    EXPECT_EQ(client.readers().revision(), revision);

    testing_support::whenModal([](QDialog* dialog) {
        qobject_cast<QInputDialog*>(dialog)->setTextValue("My Show & Co");
        dialog->accept();
    });
    entry(menu, "New collection…")->trigger();
    const QString made = QDir(root).filePath("my-show-co");
    EXPECT_EQ(QDir::cleanPath(client.folder()), made);
    EXPECT_EQ(window->collectionName(), "My Show & Co");
    EXPECT_EQ(window->windowTitle(), "Tandra Studio · My Show & Co");
    EXPECT_EQ(QSettings().value("collection/current").toString(), made);

    QMenu again;
    emit window->headerBar()->collectionMenuRequested(&again);
    // The new one holds no collection file until something changes in it, so it is listed
    // first as the open one.
    EXPECT_EQ(entryTexts(again),
              (QStringList{"My Show && Co*", "first", "---", "New collection…",
                           "Import from OBS…", "Import from Meld…", "Manage collections…"}));
    ASSERT_NE(entry(again, "first"), nullptr);
    entry(again, "first")->trigger();
    EXPECT_EQ(QDir::cleanPath(client.folder()), first);
    EXPECT_EQ(window->collectionName(), "first");
    EXPECT_EQ(QSettings().value("collection/current").toString(), first);
}

TEST_F(MainWindowFiles, ImportsComeInBesideTheOpenCollectionAndOpenFromTheirBox) {
    const QString exports = QDir(top.path()).filePath("exports");
    QDir().mkpath(exports);
    const auto writeFile = [&](const QString& name, const QByteArray& text) {
        QFile file(QDir(exports).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    const QString session = writeFile(
        "Friday show.json",
        R"({"session":{"scenes":[{"id":"a","name":"Opening","width":1280,"height":720}]}})");
    QStringList shown;
    bool done = false;
    testing_support::whenModal(
        [&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                shown << files->windowTitle();
                testing_support::chooseFile(files, session);
                static_cast<QDialog*>(files)->accept();
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr) << dialog->windowTitle().toStdString();
            shown << box->text();
            done = true;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == "Open it") {
                    button->click();
                    return;
                }
            }
            box->reject();
        },
        [&] { return done; });
    QMenu menu;
    emit window->headerBar()->collectionMenuRequested(&menu);
    entry(menu, "Import from Meld…")->trigger();
    EXPECT_EQ(shown, (QStringList{"Import from Meld",
                                  "\"Friday show\" was imported. Your Meld files weren't changed."}));
    EXPECT_EQ(QDir::cleanPath(client.folder()), QDir(root).filePath("friday-show"));
    EXPECT_EQ(window->windowTitle(), "Tandra Studio · Friday show");
    EXPECT_EQ(QSettings().value("meld_import/folder").toString(), exports);

    // The OBS import the picker hands on: a file the core can't read says why, and the open
    // collection stays.
    const QString broken = writeFile("Broken.json", "{");
    QString warning;
    testing_support::whenModal([&](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) warning = box->text();
        dialog->reject();
    });
    EXPECT_EQ(window->importObsCollection(broken), QString());
    EXPECT_TRUE(warning.startsWith("Couldn't import that collection:\nnot an OBS scene collection: "))
        << warning.toStdString();
    EXPECT_EQ(QDir::cleanPath(client.folder()), QDir(root).filePath("friday-show"));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath("broken")));
}

TEST_F(MainWindowFiles, TheSettingsMenusCollectionSubmenuListsTheCollections) {
    makeCollection(root, "second");
    QStringList lines;
    ASSERT_TRUE(testing_support::withPopupMenu(
        [&] { window->headerBar()->showSettingsMenu(); },
        [&](QMenu* menu) { lines = testing_support::menuLines(menu); }));
    const qsizetype at = lines.indexOf("Collection");
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(at + 1, 7),
              (QStringList{"> first", "> second", "> ---", "> New collection…",
                           "> Import from OBS…", "> Import from Meld…", "> Manage collections…"}));
}

TEST_F(MainWindowFiles, ManagingCollectionsRenamesTheOpenOneInTheTitle) {
    makeCollection(root, "second");
    QMenu menu;
    emit window->headerBar()->collectionMenuRequested(&menu);
    QStringList rows;
    testing_support::whenModal([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "ManageCollections");
        auto* manage = qobject_cast<ManageCollectionsDialog*>(dialog);
        ASSERT_NE(manage, nullptr);
        auto* list = dialog->findChild<QListWidget*>("CollectionsList");
        for (int i = 0; i < list->count(); ++i) {
            rows << list->item(i)->text().section('\n', 0, 0);
        }
        QString error;
        EXPECT_TRUE(manage->renameAt(list->currentRow(), "Morning show", &error))
            << error.toStdString();
        dialog->accept();
    });
    entry(menu, "Manage collections…")->trigger();
    EXPECT_EQ(rows, (QStringList{"first  (open now)", "second"}));
    EXPECT_EQ(collectionName(first), "Morning show");
    EXPECT_EQ(window->collectionName(), "Morning show");
    EXPECT_EQ(QDir::cleanPath(client.folder()), first);
}

TEST_F(MainWindowFiles, ACollectionThatWontOpenLeavesTheOpenOneAndSaysWhy) {
    // A collection file that is no collection.
    const QString broken = QDir(root).filePath("broken");
    QDir().mkpath(broken);
    QFile file(QDir(broken).filePath("collection.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json at all");
    file.close();

    EXPECT_FALSE(window->openFile(broken));
    EXPECT_EQ(QDir::cleanPath(client.folder()), first);
    EXPECT_TRUE(window->toast()->text().startsWith("Couldn't open it: "))
        << window->toast()->text().toStdString();
    EXPECT_FALSE(QSettings().contains("collection/current"));
}

TEST_F(MainWindowFiles, TheOpenedHookIsToldOfEveryCollectionThatOpensAndOfNoneThatWont) {
    QStringList told;
    window->setCollectionOpenedHook([&] { told << QDir::cleanPath(client.folder()); });
    const QString second = makeCollection(root, "second");
    const QString broken = QDir(root).filePath("broken");
    QDir().mkpath(broken);
    QFile file(QDir(broken).filePath("collection.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json at all");
    file.close();

    EXPECT_TRUE(window->openCollection(second));
    EXPECT_FALSE(window->openCollection(broken));
    EXPECT_TRUE(window->openCollection(first));
    EXPECT_EQ(told, (QStringList{QDir::cleanPath(second), QDir::cleanPath(first)}));
}

TEST_F(MainWindowFiles, OpeningAFileTakesEachKindItsOwnWay) {
    // A picture becomes a layer of the edited scene, undoable.
    const QString picture = QDir(top.path()).filePath("Logo.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture));
    const QString scene = client.readers().editScene();
    const qsizetype layers = client.readers().editItems(scene).size();
    EXPECT_TRUE(window->openFile(picture));
    EXPECT_EQ(client.readers().editItems(scene).size(), layers + 1);
    EXPECT_EQ(client.undoLabel(), "Add “Logo”");

    // A collection folder is switched to.
    const QString second = makeCollection(root, "second");
    EXPECT_TRUE(window->openFile(second));
    EXPECT_EQ(QDir::cleanPath(client.folder()), second);
    EXPECT_EQ(window->collectionName(), "second");

    // Anything else is refused in the toast.
    const QString notes = QDir(top.path()).filePath("notes.txt");
    QFile(notes).open(QIODevice::WriteOnly);
    EXPECT_FALSE(window->openFile(notes));
    EXPECT_EQ(window->toast()->text(),
              "Studio can't open “notes.txt”: it isn't a collection, a picture or a media file.");
    EXPECT_EQ(QDir::cleanPath(client.folder()), second);
}

// An OBS scene collection opened as a file (File › Import…, a drop) is offered the import that
// Collection › Import from OBS… runs: taken, it comes in beside the open collection and opens from
// its box. The collection is written here as OBS writes one.
TEST_F(MainWindowFiles, AnObsCollectionOpenedAsAFileComesInThroughTheObsImport) {
    const QString file = QDir(top.path()).filePath("Evening show.json");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"({"name":"Evening show","current_scene":"Main","current_program_scene":"Main",
          "scene_order":[{"name":"Main"}],"groups":[],
          "sources":[
            {"id":"color_source_v3","versioned_id":"color_source_v3","name":"Backdrop",
             "uuid":"5b7c2f10-1111-4222-8333-444455556666","settings":{"color":4278190335}},
            {"id":"scene","versioned_id":"scene","name":"Main","uuid":"5b7c2f10-7777-4888-9999-aaaabbbbcccc",
             "settings":{"items":[{"name":"Backdrop","source_uuid":"5b7c2f10-1111-4222-8333-444455556666",
                                   "id":1}]}}]})");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());

    // Each box is answered by the button named; the import's box opens from the offer's answer.
    QStringList shown;
    const auto press = [&shown](QDialog* dialog, const QString& text) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr) << dialog->windowTitle().toStdString();
        shown << box->windowTitle() + ": " + box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        box->reject();
    };
    testing_support::whenModal([&](QDialog* offer) {
        testing_support::whenModal([&](QDialog* done) { press(done, "Open it"); });
        press(offer, "Import");
    });
    EXPECT_TRUE(window->openFile(file));
    EXPECT_EQ(shown.value(0), "Import from OBS: “Evening show.json” is an OBS scene collection.");
    EXPECT_TRUE(shown.value(1).startsWith("Import from OBS: \"Evening show\" was imported."))
        << shown.join('\n').toStdString();
    const QString made = QDir(root).filePath("evening-show");
    EXPECT_EQ(QDir::cleanPath(client.folder()), made);
    EXPECT_EQ(window->windowTitle(), "Tandra Studio · Evening show");
    const QJsonArray scenes = client.readers().collection().value("scenes").toArray();
    ASSERT_EQ(scenes.size(), 1);
    EXPECT_EQ(scenes.first().toObject().value("name").toString(), "Main");
}

// What a new user drags onto the window first: a picture, a video or a collection folder; each
// opens as the file menu's Open does, once the drop is over. What can't be opened is refused.
TEST_F(MainWindowFiles, APictureAVideoOrACollectionDroppedOnTheWindowOpens) {
    const QString picture = QDir(top.path()).filePath("Logo.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture));
    const QString video = QDir(top.path()).filePath("Intro.mp4");
    QFile(video).open(QIODevice::WriteOnly);
    const QString notes = QDir(top.path()).filePath("notes.txt");
    QFile(notes).open(QIODevice::WriteOnly);
    const QString empty = QDir(top.path()).filePath("empty");
    QDir().mkpath(empty);
    const QString second = makeCollection(root, "second");
    const struct {
        QString path;
        bool accepted;
        QString undo;    // the edit the drop made, when it made one
        QString folder;  // the collection open after it
    } cases[] = {
        {picture, true, "Add “Logo”", first}, {video, true, "Add “Intro”", first},
        {notes, false, "Add “Intro”", first}, {empty, false, "Add “Intro”", first},
        {second, true, QString(), second},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.path.toStdString();
        if (c.accepted) {
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &drop);
            EXPECT_TRUE(drop.isAccepted()) << c.path.toStdString();
        }
        EXPECT_TRUE(testing_support::eventually([&] {
            return QDir::cleanPath(client.folder()) == c.folder;
        })) << c.path.toStdString();
        EXPECT_TRUE(testing_support::eventually([&] { return client.undoLabel() == c.undo; }))
            << c.path.toStdString() << ": " << client.undoLabel().toStdString();
    }
    EXPECT_EQ(window->collectionName(), "second");
}

QStringList* capturedLines = nullptr;

// A bundle copied into the user's themes folder is opened as the program's own file; the one the
// opener takes goes into ".dropped" (replacing an older copy), the refused one stays, and neither
// is opened twice.
TEST_F(MainWindowFiles, ABundleDroppedIntoTheThemesFolderIsOpenedAndKeptOnceTaken) {
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString themes = ThemeManager::userThemesDir();
    ASSERT_TRUE(themes.startsWith(data.path()));
    const auto put = [](const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put(themes + "/shared.tandratheme", "new bundle");
    put(themes + "/declined.tandratheme", "other bundle");
    put(themes + "/.dropped/shared.tandratheme", "old bundle");
    QStringList opened;
    window->setFileOpener([&opened](const QString& path) {
        opened << QFileInfo(path).fileName();
        return path.endsWith("/shared.tandratheme");
    });
    ThemeManager::instance().rescan();
    EXPECT_TRUE(testing_support::eventually([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{"declined.tandratheme", "shared.tandratheme"}));
    EXPECT_FALSE(QFileInfo::exists(themes + "/shared.tandratheme"));
    QFile kept(themes + "/.dropped/shared.tandratheme");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "new bundle");
    EXPECT_TRUE(QFileInfo::exists(themes + "/declined.tandratheme")) << "refused: left alone";
    ThemeManager::instance().rescan();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 2) << "each bundle is opened once";
    if (savedDataHome.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", savedDataHome);
    }
    ThemeManager::instance().rescan();
}

TEST_F(MainWindowFiles, TheLiveRecoverySwitchIsLogged) {
    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { *capturedLines << text; });
    emit window->headerBar()->liveRecoveryToggled(true);
    emit window->headerBar()->liveRecoveryToggled(false);
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    EXPECT_TRUE(lines.contains(
        "live recovery: after a crash while live, Studio restarts and goes live again"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("live recovery: after a crash while live, Studio stays closed"));
}

// An update installed on air waits on the window's plug-in update banner; its action restarts it
// and the window's toast says so.
TEST_F(MainWindowFiles, APluginUpdateWaitsOnTheBannerWhileOnAir) {
    QTemporaryDir busy;
    const QString file = QDir(busy.path()).filePath("busy");
    QFile live(file);
    ASSERT_TRUE(live.open(QIODevice::WriteOnly));
    live.write("live");
    live.close();
    qputenv("TANDRA_TEST_HOOKS", "1");
    qputenv("TANDRA_TEST_BUSY_FILE", file.toUtf8());
    PluginUpdates* updates = window->files()->pluginUpdates();
    ASSERT_NE(updates, nullptr);
    updates->installed({{"ok", true},
                        {"plugin", QJsonObject{{"id", "fx.sound"}, {"name", "Sound FX"}, {"version", "1.3.0"}}},
                        {"restart_pending", true}});
    SessionBanner* banner = window->pluginUpdatesBanner();
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->titleLabel()->text(), "Update ready, restarts when you're off air: Sound FX 1.3.0");
    EXPECT_EQ(banner->actionButton()->text(), "Restart plugin now");
    banner->actionButton()->click();
    qunsetenv("TANDRA_TEST_BUSY_FILE");
    qunsetenv("TANDRA_TEST_HOOKS");
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(updates->waiting().isEmpty());
    EXPECT_EQ(window->toast()->text(), "Sound FX updated to 1.3.0");
}

}  // namespace
}  // namespace tandra
