// Opening the files the main window is handed, over a collection in memory: each kind's road,
// and the kinds refused with a toast that leave the collection as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/tandra_files.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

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
