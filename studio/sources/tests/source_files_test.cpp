// The files behind sources: filters, a source's paths with folders opened, the overlay texture,
// and the source a mirror chain ends at, over the real core.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/source_files.h"
#include "sources/typed_values.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QString touch(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

QJsonObject withFiles(const QJsonArray& files) {
    return {{"props", QJsonObject{{"values", QJsonObject{{"files", typedOpaque(files)}}}}}};
}

TEST(SourceFiles, FiltersOfferTheExtensionsThenEveryFile) {
    EXPECT_EQ(fileDialogFilter("Pics", {"png", "jpg"}), QStringLiteral("Pics (*.png *.jpg);;All files (*)"));
    EXPECT_EQ(fileDialogFilter("None", {}), QStringLiteral("None ();;All files (*)"));
    EXPECT_EQ(mediaExtensions().size(), 22);
    EXPECT_TRUE(pictureFileFilter().startsWith("Pictures (*.png *.jpg *.jpeg *.gif"));
}

TEST(SourceFiles, AListsPathsOpenItsFoldersToTheirPictures) {
    EXPECT_EQ(sourceFilePaths(withFiles({"/a.png", QJsonObject{{"hidden", true}, {"value", "/b"}},
                                         QJsonObject{{"value", "/c.png"}}, "", 3})),
              (QStringList{"/a.png", "/c.png"}));
    QTemporaryDir dir;
    const QString big = touch(dir.path(), "B.PNG");
    const QString small = touch(dir.path(), "a.jpg");
    touch(dir.path(), "notes.txt");
    const QString kept = QDir(dir.path()).filePath("gone.doc");
    EXPECT_EQ(sourcePictureFiles(withFiles({dir.path(), kept})), (QStringList{small, big, kept}));
}

TEST(SourceFiles, TheOverlayTextureIsTheLayoutsOwnElseTheLongestPrefix) {
    QTemporaryDir dir;
    const QString layout = touch(dir.path(), "pad-wide.json");
    EXPECT_EQ(layoutTexturePath(layout), QString());
    const QString only = touch(dir.path(), "sheet.png");
    EXPECT_EQ(layoutTexturePath(layout), only);
    touch(dir.path(), "pad.png");
    const QString longer = touch(dir.path(), "PAD-W.png");
    EXPECT_EQ(layoutTexturePath(layout), longer);
    const QString own = touch(dir.path(), "pad-wide.png");
    EXPECT_EQ(layoutTexturePath(layout), own);
}

TEST(SourceFiles, AMirrorChainEndsAtTheSourceThatHasThePicture) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const auto mirror = [](const QString& id, const QString& of) {
        return QJsonObject{{"cmd", "create_source"}, {"id", id}, {"type_id", "tandra.mirror"}, {"name", id.right(4)},
                           {"props", QJsonObject{{"values", QJsonObject{{"source", typedNodeRef(of)}}}}}};
    };
    QJsonArray commands;
    QString previous = testing_support::redSource;
    QStringList chain;
    for (int i = 1; i <= 8; ++i) {
        const QString id = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e1%1").arg(i, 2, 10, QLatin1Char('0'));
        commands.append(mirror(id, previous));
        chain.append(id);
        previous = id;
    }
    ASSERT_TRUE(client.transact("Mirrors", commands));
    const StateReaders& state = client.readers();
    EXPECT_EQ(underlyingSource(client, state.source(testing_support::redSource)).value("id").toString(),
              testing_support::redSource);
    EXPECT_EQ(underlyingSource(client, state.source(chain[6])).value("id").toString(),
              testing_support::redSource);  // seven look-ups
    EXPECT_TRUE(underlyingSource(client, state.source(chain[7])).isEmpty());  // eight
    EXPECT_TRUE(underlyingSource(client, QJsonObject{{"type_id", "tandra.mirror"}}).isEmpty());
}

}  // namespace
}  // namespace tandra
