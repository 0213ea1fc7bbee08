// Opening the files the main window is handed, over a collection in memory: each kind's road,
// and the kinds refused with a toast that leave the collection as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/tandra_files.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using Kind = TandraFiles::Kind;

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes = "x") {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString writePicture(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.save(path, "PNG");
    return path;
}

// An OBS scene collection as OBS writes one: its scenes and sources in one "sources" list, the
// scenes' order and the scene it had open.
const QByteArray obsCollection = R"({"name":"Evening show","current_scene":"Main",
  "current_program_scene":"Main","scene_order":[{"name":"Main"}],"groups":[],
  "sources":[
    {"id":"color_source_v3","versioned_id":"color_source_v3","name":"Backdrop",
     "uuid":"5b7c2f10-1111-4222-8333-444455556666","settings":{"color":4278190335}},
    {"id":"scene","versioned_id":"scene","name":"Main","uuid":"5b7c2f10-7777-4888-9999-aaaabbbbcccc",
     "settings":{"items":[{"name":"Backdrop","source_uuid":"5b7c2f10-1111-4222-8333-444455556666","id":1}]}}]})";

TEST(TandraFilesKinds, OwnPackagesGoBySuffixInAnyCaseWithoutReadingTheFile) {
    EXPECT_TRUE(TandraFiles::isOwnFile("Show.TANDRASCENES"));
    EXPECT_TRUE(TandraFiles::isOwnFile("/nowhere/at/all.tandrabackup"));
    EXPECT_FALSE(TandraFiles::isOwnFile("show.tandrascenes.zip"));
    EXPECT_FALSE(TandraFiles::isOwnFile("show"));
    EXPECT_FALSE(TandraFiles::isOwnFile("show.json"));
}

TEST(TandraFilesKinds, EachPathIsTakenForWhatItNames) {
    QTemporaryDir dir;
    const QString collection = QDir(dir.path()).filePath("show");
    QDir().mkpath(collection);
    writeFile(collection, "collection.json", "{}");
    const QString plainFolder = QDir(dir.path()).filePath("plain");
    QDir().mkpath(plainFolder);
    const struct {
        QString path;
        Kind kind;
    } cases[] = {
        {collection, Kind::Collection},
        {plainFolder, Kind::Folder},
        {writeFile(dir.path(), "Friday.TandraScenes"), Kind::Package},
        {writeFile(dir.path(), "logo.PNG"), Kind::Picture},
        {writeFile(dir.path(), "photo.jpeg"), Kind::Picture},
        {writeFile(dir.path(), "clip.mkv"), Kind::Media},
        {writeFile(dir.path(), "song.flac"), Kind::Media},
        {writeFile(dir.path(), "notes.txt"), Kind::Other},
        {writeFile(dir.path(), "noSuffix"), Kind::Other},
        {QDir(dir.path()).filePath("gone.png"), Kind::Missing},
        {QDir(dir.path()).filePath("gone.tandratheme"), Kind::Package},
        {QString(), Kind::Missing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TandraFiles::kindOf(c.path), c.kind) << c.path.toStdString();
    }
}

// A ".json" file is read: an OBS collection is told by what it holds, whatever its name; a
// collection file of Studio's own (as the core writes it) and other JSON are not one.
TEST(TandraFilesKinds, AnObsCollectionIsToldByWhatItHolds) {
    QTemporaryDir dir;
    const QString own = QDir(dir.path()).filePath("own");
    QDir().mkpath(own);
    {
        CoreClient maker;
        QString error;
        ASSERT_TRUE(maker.open(own, &error)) << error.toStdString();
        ASSERT_TRUE(maker.transact("Scene", QJsonArray{QJsonObject{
                                                {"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "One"}}}));
        ASSERT_TRUE(maker.saveNow(5000));
    }
    const QString ownFile = QDir(own).filePath("collection.json");
    ASSERT_TRUE(QFileInfo::exists(ownFile));
    const struct {
        QString path;
        Kind kind;
    } cases[] = {
        {writeFile(dir.path(), "Evening show.json", obsCollection), Kind::ObsCollection},
        {writeFile(dir.path(), "EVENING.JSON", obsCollection), Kind::ObsCollection},
        {writeFile(dir.path(), "Evening show.txt", obsCollection), Kind::Other},
        {writeFile(dir.path(), "settings.json", R"({"theme":"dark","sources":{}})"), Kind::Other},
        {writeFile(dir.path(), "list.json", R"([{"sources":[]}])"), Kind::Other},
        {writeFile(dir.path(), "cut.json", obsCollection.left(120)), Kind::Other},
        {ownFile, Kind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TandraFiles::kindOf(c.path), c.kind) << c.path.toStdString();
    }
}

class TandraFilesOpen : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
    }

    // The source a layer of scene One shows on that canvas, found by the source's name.
    QJsonObject layerSource(const QString& canvasId, const QString& name) const {
        for (const QJsonValue& item : client.readers().layoutItems(canvasId, ids.one)) {
            const QJsonObject source = client.readers().source(
                item.toObject().value("content").toObject().value("source").toString());
            if (source.value("name").toString() == name) {
                return source;
            }
        }
        return {};
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
    QTemporaryDir dir;
    QStringList toasts;
    QStringList opened;
    bool collectionOpens = true;
    TandraFiles files{client, nullptr, [this](const QString& text, int) { toasts << text; },
                      [this](const QString& folder) {
                          opened << folder;
                          return collectionOpens;
                      }};
};

TEST_F(TandraFilesOpen, APictureOrMediaFileBecomesASourceWithALayerOnTopInOneUndoableStep) {
    const struct {
        QString file;
        const char* type;
    } cases[] = {
        {writePicture(dir.path(), "Logo.png"), "tandra.image"},
        {writeFile(dir.path(), "Intro clip.webm"), "tandra.media"},
    };
    for (const auto& c : cases) {
        const qsizetype layersBefore = client.readers().layoutItems(canvas, ids.one).size();
        ASSERT_TRUE(files.open(c.file)) << c.type;
        ASSERT_EQ(client.readers().layoutItems(canvas, ids.one).size(), layersBefore + 1);
        const QJsonObject source = layerSource(canvas, QFileInfo(c.file).completeBaseName());
        EXPECT_EQ(source.value("type_id").toString(), c.type);
        EXPECT_EQ(source.value("props")
                      .toObject()
                      .value("values")
                      .toObject()
                      .value("file")
                      .toObject()
                      .value("v")
                      .toString(),
                  c.file);
        EXPECT_EQ(client.undoLabel(),
                  QStringLiteral("Add “%1”").arg(QFileInfo(c.file).completeBaseName()));
    }
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join('\n').toStdString();

    // Each undo takes one file's source and layer away together.
    const QString picture = layerSource(canvas, "Logo").value("id").toString();
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().layoutItems(canvas, ids.one).size(), 1);
    EXPECT_TRUE(client.readers().source(picture).isEmpty());
}

TEST_F(TandraFilesOpen, AFileOpenedAgainGetsASourceNameOfItsOwn) {
    // "Red" is a source of the collection already, "One" a scene.
    for (const char* file : {"red.png", "Red.png", "one.png"}) {
        ASSERT_TRUE(files.open(writePicture(dir.path(), file))) << file;
    }
    EXPECT_FALSE(layerSource(canvas, "red 2").isEmpty());
    EXPECT_FALSE(layerSource(canvas, "Red 3").isEmpty());
    EXPECT_FALSE(layerSource(canvas, "one 2").isEmpty());
}

TEST_F(TandraFilesOpen, WhileTheVerticalCanvasIsEditedThePictureLandsInTheScenesVerticalLayout) {
    ASSERT_TRUE(testing_support::addVerticalCanvas(client));
    client.setEditingVertical(true);
    ASSERT_FALSE(client.readers().hasLayout(ids.one, testing_support::verticalCanvasId));
    ASSERT_TRUE(files.open(writePicture(dir.path(), "Badge.png")));
    ASSERT_TRUE(client.readers().hasLayout(ids.one, testing_support::verticalCanvasId));
    EXPECT_EQ(layerSource(testing_support::verticalCanvasId, "Badge").value("type_id").toString(),
              "tandra.image");
    // The main layout is left as it was.
    EXPECT_EQ(client.readers().layoutItems(canvas, ids.one).size(), 1);
}

TEST_F(TandraFilesOpen, ACollectionFolderGoesToTheCollectionOpener) {
    const QString folder = QDir(dir.path()).filePath("show");
    QDir().mkpath(folder);
    writeFile(folder, "collection.json", "{}");
    EXPECT_TRUE(files.open(folder + "/"));
    collectionOpens = false;
    EXPECT_FALSE(files.open(folder));
    EXPECT_EQ(opened, (QStringList{folder, folder}));
    EXPECT_TRUE(toasts.isEmpty());
}

// An OBS collection is offered the OBS import in a box; "Import" hands the file to it, Cancel
// leaves everything as it was. Without an import to offer, the toast says where it is.
TEST_F(TandraFilesOpen, AnObsCollectionIsOfferedTheObsImport) {
    const QString file = writeFile(dir.path(), "Evening show.json", obsCollection);
    QStringList imported;
    files.setObsImporter([&](const QString& path) {
        imported << path;
        return true;
    });
    const qint64 revision = client.readers().revision();
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take ? "Import" : "Cancel");
        QString title;
        QString text;
        QStringList buttons;
        testing_support::whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text();
            }
            if (take) {
                box->defaultButton()->click();
            } else {
                box->button(QMessageBox::Cancel)->click();
            }
        });
        EXPECT_EQ(files.open(file), take);
        EXPECT_EQ(title, "Import from OBS");
        EXPECT_EQ(text, "“Evening show.json” is an OBS scene collection.");
        EXPECT_TRUE(buttons.contains("Import")) << buttons.join(", ").toStdString();
    }
    EXPECT_EQ(imported, QStringList{file});
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join('\n').toStdString();
    EXPECT_EQ(client.readers().revision(), revision);

    files.setObsImporter({});
    EXPECT_FALSE(files.open(file));
    EXPECT_EQ(toasts, QStringList{"“Evening show.json” is an OBS scene collection: bring it in with "
                                  "Collection › Import from OBS…"});
}

TEST_F(TandraFilesOpen, OtherKindsAreRefusedWithAToastAndChangeNothing) {
    QDir().mkpath(QDir(dir.path()).filePath("Empty folder"));
    const struct {
        QString path;
        QString toast;
    } cases[] = {
        {writeFile(dir.path(), "notes.txt"),
         "Studio can't open “notes.txt”: it isn't a collection, a picture or a media file."},
        {QDir(dir.path()).filePath("Empty folder"),
         "“Empty folder” isn't a collection: it holds no collection.json."},
        {QDir(dir.path()).filePath("gone.png"),
         "Couldn't open “gone.png”: it isn't there anymore."},
        {QDir(dir.path()).filePath("gone.tandrascenes"),
         "Couldn't open “gone.tandrascenes”: it isn't there anymore."},
    };
    const qint64 revision = client.readers().revision();
    for (const auto& c : cases) {
        toasts.clear();
        EXPECT_FALSE(files.open(c.path));
        EXPECT_EQ(toasts, QStringList{c.toast});
    }
    EXPECT_EQ(client.readers().revision(), revision);
    EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
}  // namespace tandra
