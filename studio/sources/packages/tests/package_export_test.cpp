// Exports over a stand-in for the core's package entry: file names, each kind's request, the
// report of what was left out, the File menu's entries and where its file dialogs start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>

#include "core/core_client.h"
#include "sources/packages/package_channel.h"
#include "sources/packages/package_export.h"
#include "sources/tandra_files.h"
#include "testing/file_dialog_choice.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

TEST(PackageExportNames, NamesAreCleanedAndGetTheirKindsSuffix) {
    EXPECT_EQ(cleanFileName("Intro: Part 1/2"), QStringLiteral("Intro_ Part 1_2"));
    EXPECT_EQ(cleanFileName("   "), QStringLiteral("Tandra"));
    EXPECT_EQ(cleanFileName(""), QStringLiteral("Tandra"));
    EXPECT_EQ(withExportSuffix("/x/show", "scenes"), QStringLiteral("/x/show.tandrascenes"));
    EXPECT_EQ(withExportSuffix("/x/show.TandraScenes", "scenes"), QStringLiteral("/x/show.TandraScenes"));
    EXPECT_EQ(withExportSuffix("/x/show.tandrapreset.bak", "layer"),
              QStringLiteral("/x/show.tandrapreset.bak.tandrapreset"));
    EXPECT_EQ(exportSuffix("robot"), QStringLiteral("tandrapreset"));
    EXPECT_EQ(exportFilter("backup"), QStringLiteral("Tandra backup (*.tandrabackup)"));
}

class PackageExport : public testing::Test {
protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        scenes = testing_support::openTwoScenes(client);
        files = new TandraFiles(client, &window, [this](const QString& text, int) { toasts.append(text); },
                                [](const QString&) { return true; });
        files->setWindowFacts({[] { return QStringLiteral("Friday"); },
                               [this] { return selected; }});
        setPackageChannel([this](TandraCore*, const QJsonObject& request) {
            requests.append(request);
            return reply;
        });
    }
    void TearDown() override {
        setPackageChannel({});
        setPreviewPictureEntry({});
    }

    QTemporaryDir settings;
    CoreClient client;
    testing_support::TwoScenes scenes;
    QWidget window;
    TandraFiles* files = nullptr;
    QString selected;
    QStringList toasts;
    QList<QJsonObject> requests;
    QJsonObject reply{{"ok", true}, {"bytes", 1536}};
};

TEST_F(PackageExport, EachKindAsksTheCoreForItsOwnPackage) {
    EXPECT_EQ(files->exportNow("scenes", "/x/a.tandrascenes", {}).value("ok"), QJsonValue(true));
    EXPECT_EQ(requests.last().value("op").toString(), QStringLiteral("export_scenes"));
    EXPECT_EQ(requests.last().value("name").toString(), QStringLiteral("Friday"));
    EXPECT_TRUE(requests.last().value("settings").isObject());
    files->exportNow("backup", "/x/b", {});
    EXPECT_EQ(requests.last().value("name").toString(), QStringLiteral("Tandra Studio backup"));
    // A backup carries the saved gradients.
    files->setWindowFacts({[] { return QStringLiteral("Friday"); }, [this] { return selected; },
                           [] {
                               return QList<SavedGradient>{
                                   {"Dusk", {QColor("#ff0000"), QColor(0, 0, 255, 128)}}};
                           },
                           {}});
    files->exportNow("backup", "/x/b", {});
    EXPECT_EQ(requests.last().value("extras").toObject().value("gradients"),
              QJsonValue(QJsonArray{QJsonObject{
                  {"name", "Dusk"}, {"colors", QJsonArray{"#ff0000", "#800000ff"}}}}));
    EXPECT_FALSE(requests.last().contains("layout")) << "no window told its layout";
    // A profile and a backup carry the window's layout; a collection's scenes do not.
    const QJsonObject layout{{"format", "tandra.layout"}, {"version", 1}};
    files->setWindowFacts({[] { return QStringLiteral("Friday"); }, [this] { return selected; },
                           {}, {}, [layout] { return layout; }, {}});
    for (const char* kind : {"profile", "backup", "scenes"}) {
        files->exportNow(kind, "/x/f", {});
        EXPECT_EQ(requests.last().value("layout"),
                  QLatin1String(kind) == QLatin1String("scenes") ? QJsonValue(QJsonValue::Undefined)
                                                               : QJsonValue(layout))
            << kind;
    }
    files->exportNow("scene", "/x/c", {});
    EXPECT_EQ(requests.last().value("scene").toString(), scenes.one);
    selected = testing_support::redLayer;
    files->exportNow("layer", "/x/d", {});
    EXPECT_EQ(requests.last().value("layer").toString(), testing_support::redLayer);
    EXPECT_EQ(files->selectedLayerContent(), testing_support::redSource);
    files->exportNow("robot", "/x/e", {});
    EXPECT_EQ(requests.last().value("op").toString(), QStringLiteral("unknown"));
}

// Every export kind's preview picture: drawn by the renderer into a file in a private temporary
// folder that the core is given, both gone once the core has answered; a failed or impossible
// picture sends none.
TEST_F(PackageExport, ThePreviewPictureIsDrawnForTheCoreAndRemovedAfterwards) {
    static char rendererStandIn;
    auto* renderer = reinterpret_cast<TandraRenderer*>(&rendererStandIn);
    QList<QJsonObject> drawn;
    QSet<QString> folders;
    bool drawOk = true;
    setPreviewPictureEntry([&](TandraRenderer* given, const QByteArray& what, int width, int height,
                               const QByteArray& path) -> QByteArray {
        EXPECT_EQ(given, renderer);
        EXPECT_EQ(QSize(width, height), QSize(1280, 800));
        drawn.append(QJsonDocument::fromJson(what).object());
        if (!drawOk) {
            return QByteArray(R"({"error":"the GPU is still starting"})");
        }
        QFile file(QFile::decodeName(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        return QByteArray(R"({"height":800,"ok":true,"width":1280})");
    });
    setPackageChannel([&](TandraCore*, const QJsonObject& request) {
        requests.append(request);
        if (request.contains("preview")) {
            const QFileInfo picture(request.value("preview").toString());
            EXPECT_TRUE(picture.exists());
            // In a folder of its own that no other user may enter or list.
            const QFileInfo folder(picture.absolutePath());
            EXPECT_EQ(folder.ownerId(), ::geteuid());
            EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                      QFile::Permissions());
            folders.insert(folder.absoluteFilePath());
        }
        return reply;
    });
    files->setPreviewRenderer([&] { return renderer; });

    struct Case {
        const char* kind;
        QString selected;
        QJsonObject picture;  // empty: no picture asked
    };
    const Case cases[] = {
        {"scenes", {}, {{"kind", "program"}}},
        {"scene", {}, {{"kind", "scene"}, {"scene", scenes.one}}},
        {"layer", testing_support::redLayer, {{"kind", "source"}, {"source", testing_support::redSource}}},
        // A layer of a scene that is not on air is exported without a picture.
        {"layer", testing_support::blueLayer, {}},
        {"profile", {}, {}},
        {"backup", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.selected.toStdString());
        drawn.clear();
        selected = c.selected;
        files->exportNow(c.kind, "/x/out", {});
        if (c.picture.isEmpty()) {
            EXPECT_TRUE(drawn.isEmpty());
            EXPECT_FALSE(requests.last().contains("preview"));
            continue;
        }
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_EQ(drawn.first(), c.picture);
        const QString picture = requests.last().value("preview").toString();
        EXPECT_TRUE(QFileInfo(picture).fileName().startsWith(
            QStringLiteral("tandra-export-preview-%1-").arg(QCoreApplication::applicationPid())));
        const QDir folder = QFileInfo(picture).absoluteDir();
        EXPECT_NE(folder.absolutePath(), QDir::temp().absolutePath());
        EXPECT_EQ(QFileInfo(folder.absolutePath()).absolutePath(), QDir::temp().absolutePath());
        EXPECT_FALSE(QFile::exists(picture));
        EXPECT_FALSE(folder.exists()) << "the folder goes with the picture";
    }
    // Each export its own folder, never a name another user could make first.
    EXPECT_EQ(folders.size(), 3);

    // A picture the core could not draw is left out, and its file with it.
    drawOk = false;
    files->exportNow("scene", "/x/out", {});
    EXPECT_FALSE(requests.last().contains("preview"));
    // Without a renderer nothing is drawn at all.
    files->setPreviewRenderer([] { return static_cast<TandraRenderer*>(nullptr); });
    drawn.clear();
    files->exportNow("scenes", "/x/out", {});
    EXPECT_TRUE(drawn.isEmpty());
    EXPECT_FALSE(requests.last().contains("preview"));
}

TEST_F(PackageExport, WhatWasLeftOutIsToldAfterTheToast) {
    QString text;
    QString details;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        text = box->text();
        details = box->detailedText();
        box->reject();
    });
    files->exportFinished("/x/show.tandrascenes",
                          {{"ok", true}, {"bytes", 1536},
                           {"left_out", QJsonArray{
                                            QJsonObject{{"name", "a.mp4"}, {"used_by", "Intro"}, {"reason", "too_large"}},
                                            QJsonObject{{"name", "b.png"}, {"used_by", "Logo"}, {"reason", "unreadable"}},
                                            QJsonObject{{"name", "c.wav"}, {"used_by", "Song"}, {"reason", "missing"}}}}});
    EXPECT_EQ(toasts.last(), QStringLiteral("Exported \u201Cshow.tandrascenes\u201D (2 KB)"));
    EXPECT_EQ(text, QStringLiteral("Exported, but 3 files couldn't be included. They're listed in "
                                   "the file, so whoever imports it is told."));
    EXPECT_EQ(details, QStringLiteral("a.mp4 (Intro): over 2 GB\nb.png (Logo): couldn't be read\n"
                                      "c.wav (Song): not found on this computer"));
}

TEST_F(PackageExport, TheFileMenuOffersImportAndEveryExport) {
    QMenu menu;
    files->fillMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Import\u2026"));
    QMenu* exports = menu.actions()[1]->menu();
    ASSERT_NE(exports, nullptr);
    QStringList entries;
    for (QAction* action : exports->actions()) {
        entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        if (action->text() == QStringLiteral("Selected layer as preset\u2026")) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
    EXPECT_EQ(entries, (QStringList{"Scene collection\u2026", "Settings profile\u2026", "|",
                                    "Selected layer as preset\u2026", "Scene on air as preset\u2026",
                                    "|", "Backup of everything\u2026"}));
}

// The File menu's dialogs in a home of the test's own, whose documents folder may not be there.
class PackageDialogs : public PackageExport {
protected:
    void SetUp() override {
        PackageExport::SetUp();
        ASSERT_TRUE(root.isValid());
        savedHome = qgetenv("HOME");
        hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath("home/.config").toUtf8());
        QDir().mkpath(home());
    }
    void TearDown() override {
        qputenv("HOME", savedHome);
        if (hadConfig) {
            qputenv("XDG_CONFIG_HOME", savedConfig);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        PackageExport::TearDown();
    }
    QString home() const { return root.filePath("home"); }

    // The folder and the name box of the file dialog that `ask` opens; the dialog is cancelled.
    struct Opened {
        QString folder;
        QString name = QStringLiteral("(no name box)");
    };
    Opened opened(const std::function<void()>& ask) {
        Opened seen{QStringLiteral("(no file dialog)")};
        testing_support::whenModal([&seen](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                seen.folder = QDir::cleanPath(files->directory().absolutePath());
                if (QLineEdit* box = testing_support::nameBox(files)) {
                    seen.name = box->text();
                }
            }
            dialog->reject();
        });
        ask();
        return seen;
    }

    QTemporaryDir root;
    QByteArray savedHome, savedConfig;
    bool hadConfig = false;
};

// File › Import… and an export start in the documents folder, or at home when there is none: a
// folder that isn't there would be taken for a file, its name ("Documents") in the name box.
TEST_F(PackageDialogs, StartInAFolderThatIsThereWithOnlyAFilesNameInTheNameBox) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(home())) << documents.toStdString();
    for (const bool documentsThere : {false, true}) {
        SCOPED_TRACE(documentsThere ? "with a documents folder" : "without a documents folder");
        ASSERT_TRUE(documentsThere ? QDir().mkpath(documents) : !QFileInfo::exists(documents));
        const QString start = QDir::cleanPath(documentsThere ? documents : home());
        QMenu menu;
        files->fillMenu(&menu);
        const Opened import = opened([&] { menu.actions()[0]->trigger(); });
        EXPECT_EQ(import.folder, start);
        EXPECT_EQ(import.name, QString());
        const Opened exported = opened([&] { files->exportAsked("scenes", {}); });
        EXPECT_EQ(exported.folder, start);
        EXPECT_EQ(exported.name, QStringLiteral("Friday.tandrascenes"));
    }
    EXPECT_TRUE(requests.isEmpty());
}

}  // namespace
}  // namespace tandra
