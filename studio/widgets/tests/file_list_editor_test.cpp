// The file list of a slideshow or playlist: the list an edit writes keeps the entries the source
// stores hidden, and each change is one undo step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "theme/reorder_list.h"
#include "testing/studio_fixture.h"
#include "widgets/file_entries.h"
#include "widgets/file_list_editor.h"

namespace tandra {
namespace {

QJsonArray array(const char* text) {
    return QJsonDocument::fromJson(text).array();
}

struct EntriesCase {
    const char* stored;
    QStringList shown;
    const char* written;
};

TEST(FileEntries, AnEditKeepsTheHiddenEntriesWhereTheyStood) {
    const EntriesCase cases[] = {
        {R"(["a", {"value": "h", "hidden": true}, "b"])", {"b", "a"},
         R"(["b", {"value": "h", "hidden": true}, "a"])"},
        {R"([{"value": "h", "hidden": true}, "a"])", {"a", "c"},
         R"([{"value": "h", "hidden": true}, "a", "c"])"},
        {R"(["a", "b", {"value": "h", "hidden": true}])", {"a"},
         R"(["a", {"value": "h", "hidden": true}])"},
        {R"(["a", {"value": "s", "hidden": false}, ""])", {"s", "a"}, R"(["s", "a"])"},
        {"[]", {}, "[]"},
    };
    for (const EntriesCase& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(filesAfterEdit(array(c.stored), c.shown), array(c.written));
    }
}

const QString slideshow = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f1");

class FileListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"one.png", "two.png", "three.png", "notes.txt"}) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        testing_support::openTwoScenes(client);
    }
    bool makeSlideshow(const QJsonArray& files) {
        return client.transact(
            "Slideshow",
            QJsonArray{QJsonObject{
                {"cmd", "create_source"},
                {"id", slideshow},
                {"type_id", "tandra.slideshow"},
                {"name", "Show"},
                {"props", QJsonObject{{"values", QJsonObject{{"files", QJsonObject{
                                                      {"t", "opaque"}, {"v", files}}}}}}}}});
    }
    bool setFiles(const QJsonArray& files) {
        return client.transact(
            "Files", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                            {"node", slideshow},
                                            {"key", "files"},
                                            {"value", QJsonObject{{"t", "opaque"}, {"v", files}}}}});
    }
    QJsonArray stored() const {
        return client.readers().source(slideshow).value("props").toObject().value("values")
            .toObject().value("files").toObject().value("v").toArray();
    }
    QString path(const char* name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(FileListTest, ShowsTheEntriesAndCountsAFoldersPictures) {
    ASSERT_TRUE(makeSlideshow(QJsonArray{folder.path()}));
    FileListEditor editor(&client, slideshow, false);
    EXPECT_EQ(editor.files(), QStringList{folder.path()});
    EXPECT_EQ(editor.caption()->text(), "3 pictures");
    EXPECT_FALSE(editor.removeButton()->isEnabled());
    ASSERT_TRUE(setFiles(QJsonArray{path("one.png")}));
    editor.refresh();
    EXPECT_EQ(editor.caption()->text(), "1 picture");
    ASSERT_TRUE(setFiles(QJsonArray{}));
    editor.refresh();
    EXPECT_EQ(editor.caption()->text(), "Add pictures or a folder to start the show.");
}

TEST_F(FileListTest, ReorderingKeepsTheHiddenEntryAndIsOneUndoStep) {
    const QJsonObject hidden{{"value", path("three.png")}, {"hidden", true}};
    ASSERT_TRUE(makeSlideshow(QJsonArray{path("one.png"), hidden, path("two.png")}));
    FileListEditor editor(&client, slideshow, true);
    ASSERT_EQ(editor.files(), (QStringList{path("one.png"), path("two.png")}));
    editor.list()->setCurrentRow(0);
    QTest::keyClick(editor.list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(client.undoLabel(), "Reorder");
    EXPECT_EQ(stored(), (QJsonArray{path("two.png"), hidden, path("one.png")}));
    // Alt+Up on the first row moves nothing and writes nothing.
    editor.refresh();
    QSignalSpy sent(&client, &CoreClient::committed);
    editor.list()->setCurrentRow(0);
    QTest::keyClick(editor.list(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(sent.count(), 0);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(stored(), (QJsonArray{path("one.png"), hidden, path("two.png")}));
}

TEST_F(FileListTest, RemovingSelectedRowsWritesTheRestInOrder) {
    const QJsonObject hidden{{"value", path("notes.txt")}, {"hidden", true}};
    ASSERT_TRUE(makeSlideshow(
        QJsonArray{path("one.png"), path("two.png"), path("three.png"), hidden}));
    FileListEditor editor(&client, slideshow, false);
    editor.list()->item(0)->setSelected(true);
    editor.list()->item(2)->setSelected(true);
    EXPECT_TRUE(editor.removeButton()->isEnabled());
    editor.removeButton()->click();
    EXPECT_EQ(client.undoLabel(), "Remove from list");
    EXPECT_EQ(stored(), (QJsonArray{path("two.png"), hidden}));
}

TEST_F(FileListTest, ADoubleClickOnAPlaylistRowAsksToPlayIt) {
    ASSERT_TRUE(makeSlideshow(QJsonArray{path("one.png"), path("two.png")}));
    FileListEditor editor(&client, slideshow, true);
    QSignalSpy activated(&editor, &FileListEditor::itemActivated);
    emit editor.list()->itemDoubleClicked(editor.list()->item(1));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().at(0).toInt(), 1);
}

}  // namespace
}  // namespace tandra
