// The collections dialog: its rows, what its buttons allow, and renaming, duplicating and
// deleting through it, with its prompts answered as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "sources/collections.h"
#include "sources/manage_collections_dialog.h"
#include "sources/manage_collections_texts.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::whenModal;

QString makeCollection(const QString& home, const QString& folderName, const QString& name,
                       int scenes) {
    const QString folder = QDir(home).filePath(folderName);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath("collection.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray list = "[";
    for (int i = 0; i < scenes; ++i) {
        list += i ? ",{}" : "{}";
    }
    file.write("{\"scenes\":" + list + "]}");
    file.close();
    if (!name.isEmpty()) {
        EXPECT_TRUE(setCollectionName(folder, name, nullptr));
    }
    return QDir::cleanPath(folder);
}

QPushButton* button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

QListWidget* listOf(QWidget* dialog) {
    return dialog->findChild<QListWidget*>(QStringLiteral("CollectionsList"));
}

QStringList rowNames(QWidget* dialog) {
    QStringList names;
    QListWidget* list = listOf(dialog);
    for (int i = 0; i < list->count(); ++i) {
        names << list->item(i)->text().section(QLatin1Char('\n'), 0, 0);
    }
    return names;
}

TEST(ManageCollectionsTexts, RowsCountScenesAndSayWhenTheyChanged) {
    const QDateTime now = QDateTime::currentDateTime();
    struct Row {
        qint32 scenes;
        bool open;
        QDateTime changed;
        QString text;
    };
    const Row rows[] = {
        {1, false, {}, "Show\n1 scene"},
        {0, false, {}, "Show\n0 scenes"},
        {3, true, {}, "Show  (open now)\n3 scenes"},
        {1, false, now.addSecs(-30), QString::fromUtf8("Show\n1 scene \u00b7 Changed just now")},
    };
    for (const Row& row : rows) {
        CollectionSummary summary;
        summary.name = "Show";
        summary.sceneCount = row.scenes;
        summary.changed = row.changed;
        EXPECT_EQ(collectionRowText(summary, row.open, now), row.text);
    }
}

TEST(ManageCollectionsTexts, RemovalSaysWhereItWent) {
    CollectionRemoval trashed;
    trashed.ok = true;
    trashed.trashed = true;
    EXPECT_EQ(removalStatusText("Show", trashed), "\"Show\" was moved to the trash.");
    CollectionRemoval moved;
    moved.ok = true;
    moved.movedTo = "/home/u/Deleted collections/show";
    EXPECT_EQ(removalStatusText("Show", moved),
              "There's no trash here, so \"Show\" was moved to /home/u/Deleted "
              "collections/show. Delete it from there when you're sure.");
    EXPECT_EQ(nameTakenText("Show"), "Another collection is already called \"Show\".");
}

// A collections home of the test's own, and a data folder of its own so that no removal reaches
// the user's trash.
class ManageCollectionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        hadData_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        savedData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", root_.filePath("data").toUtf8());
        home_ = root_.filePath("collections");
        QDir().mkpath(home_);
        show_ = makeCollection(home_, "show", "Morning show", 1);
        news_ = makeCollection(home_, "news", "News", 0);
        quiz_ = makeCollection(home_, "quiz", "Quiz night", 4);
    }
    void TearDown() override {
        if (hadData_) {
            qputenv("XDG_DATA_HOME", savedData_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }

    QTemporaryDir root_;
    bool hadData_{false};
    QByteArray savedData_;
    QString home_, show_, news_, quiz_;
};

TEST_F(ManageCollectionsDialogTest, TheOpenCollectionIsSelectedMarkedAndCannotBeDeleted) {
    ManageCollectionsDialog dialog(home_, show_);
    EXPECT_EQ(dialog.windowTitle(), "Manage collections");
    EXPECT_EQ(dialog.objectName(), "ManageCollections");
    EXPECT_EQ(rowNames(&dialog),
              (QStringList{"Morning show  (open now)", "News", "Quiz night"}));
    EXPECT_EQ(dialog.selectedFolder(), show_);
    QListWidgetItem* open = listOf(&dialog)->currentItem();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->font().bold());
    EXPECT_TRUE(open->text().startsWith("Morning show  (open now)\n1 scene"));
    EXPECT_TRUE(button(&dialog, "RenameCollection")->isEnabled());
    EXPECT_TRUE(button(&dialog, "DuplicateCollection")->isEnabled());
    QPushButton* remove = button(&dialog, "DeleteCollection");
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), openCollectionDeleteTip());
    EXPECT_EQ(open->toolTip(), QDir::toNativeSeparators(show_) + "\n" + openCollectionDeleteTip());

    listOf(&dialog)->setCurrentRow(1);
    EXPECT_EQ(dialog.selectedFolder(), news_);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(remove->toolTip().isEmpty());
    EXPECT_TRUE(listOf(&dialog)->item(1)->text().startsWith("News\n0 scenes"));
    EXPECT_FALSE(listOf(&dialog)->item(1)->font().bold());
}

TEST_F(ManageCollectionsDialogTest, NothingListedLeavesEveryButtonDisabled) {
    ManageCollectionsDialog dialog(root_.filePath("nowhere"), QString());
    EXPECT_EQ(listOf(&dialog)->count(), 0);
    EXPECT_FALSE(button(&dialog, "RenameCollection")->isEnabled());
    EXPECT_FALSE(button(&dialog, "DuplicateCollection")->isEnabled());
    EXPECT_FALSE(button(&dialog, "DeleteCollection")->isEnabled());
    EXPECT_TRUE(dialog.selectedFolder().isEmpty());
}

TEST_F(ManageCollectionsDialogTest, RenamingRefusesAnotherCollectionsNameInAnyLetterCase) {
    ManageCollectionsDialog dialog(home_, show_);
    QSignalSpy renamed(&dialog, &ManageCollectionsDialog::renamed);
    const int quizRow = 2;
    QString error;
    EXPECT_FALSE(dialog.renameAt(quizRow, "  NEWS ", &error));
    EXPECT_EQ(error, "Another collection is already called \"NEWS\".");
    EXPECT_EQ(collectionName(quiz_), "Quiz night");
    EXPECT_EQ(renamed.count(), 0);

    EXPECT_TRUE(dialog.renameAt(quizRow, "QUIZ   Night", &error));
    EXPECT_EQ(collectionName(quiz_), "QUIZ Night");
    EXPECT_EQ(dialog.selectedFolder(), quiz_);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), quiz_);
    EXPECT_EQ(renamed.at(0).at(1).toString(), "QUIZ Night");

    // The renamed one sorts anew and stays selected.
    EXPECT_TRUE(dialog.renameAt(listOf(&dialog)->currentRow(), "Archive", &error));
    EXPECT_EQ(rowNames(&dialog).first(), "Archive");
    EXPECT_EQ(dialog.selectedFolder(), quiz_);

    EXPECT_FALSE(dialog.renameAt(0, "   ", &error));
    EXPECT_EQ(error, "A collection needs a name.");
    EXPECT_EQ(collectionName(quiz_), "Archive");
}

TEST_F(ManageCollectionsDialogTest, DuplicatingRefusesTheSourcesOwnNameAndSelectsTheOpenOneAgain) {
    ManageCollectionsDialog dialog(home_, show_);
    QSignalSpy duplicated(&dialog, &ManageCollectionsDialog::duplicated);
    auto* status = dialog.findChildren<QLabel*>(QStringLiteral("Muted")).last();
    EXPECT_TRUE(status->isHidden());
    QString error;
    EXPECT_TRUE(dialog.duplicateAt(1, "news", &error).isEmpty());
    EXPECT_EQ(error, "Another collection is already called \"news\".");
    EXPECT_EQ(duplicated.count(), 0);

    const QString copy = dialog.duplicateAt(1, "News copy", &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(copy).filePath("collection.json")).isFile());
    EXPECT_EQ(collectionName(copy), "News copy");
    EXPECT_EQ(dialog.selectedFolder(), show_);
    EXPECT_EQ(rowNames(&dialog),
              (QStringList{"Morning show  (open now)", "News", "News copy", "Quiz night"}));
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), "Made \"News copy\". Switch to it from the collections menu.");
    ASSERT_EQ(duplicated.count(), 1);
    EXPECT_EQ(duplicated.at(0).at(0).toString(), copy);
    EXPECT_EQ(duplicated.at(0).at(1).toString(), "News copy");
}

TEST_F(ManageCollectionsDialogTest, TheDuplicatePromptProposesTheCopyName) {
    ManageCollectionsDialog dialog(home_, show_);
    listOf(&dialog)->setCurrentRow(1);
    QString proposed;
    whenModal([&](QDialog* prompt) {
        auto* input = qobject_cast<QInputDialog*>(prompt);
        ASSERT_NE(input, nullptr);
        proposed = input->textValue();
        input->setTextValue("Evening news");
        input->accept();
    });
    button(&dialog, "DuplicateCollection")->click();
    EXPECT_EQ(proposed, "News copy");
    EXPECT_TRUE(rowNames(&dialog).contains("Evening news"));
    EXPECT_EQ(dialog.selectedFolder(), show_);
}

TEST_F(ManageCollectionsDialogTest, DoubleClickingARowOpensTheRenamePrompt) {
    ManageCollectionsDialog dialog(home_, show_);
    dialog.show();
    listOf(&dialog)->setCurrentRow(2);
    QString title, preset;
    whenModal([&](QDialog* prompt) {
        auto* input = qobject_cast<QInputDialog*>(prompt);
        ASSERT_NE(input, nullptr);
        title = input->windowTitle();
        preset = input->textValue();
        input->setTextValue("Quiz finals");
        input->accept();
    });
    emit listOf(&dialog)->itemDoubleClicked(listOf(&dialog)->item(2));
    EXPECT_EQ(title, "Rename collection");
    EXPECT_EQ(preset, "Quiz night");
    EXPECT_EQ(collectionName(quiz_), "Quiz finals");
}

TEST_F(ManageCollectionsDialogTest, DeletingWithoutATrashSaysWhereTheFolderWent) {
    ManageCollectionsDialog dialog(home_, show_);
    dialog.setUseTrash(false);
    QSignalSpy removed(&dialog, &ManageCollectionsDialog::removed);
    listOf(&dialog)->setCurrentRow(1);
    QString question;
    whenModal([&](QDialog* prompt) {
        auto* box = qobject_cast<QMessageBox*>(prompt);
        ASSERT_NE(box, nullptr);
        question = box->text();
        for (QAbstractButton* choice : box->buttons()) {
            if (choice->text() == "Delete") {
                choice->click();
            }
        }
    });
    button(&dialog, "DeleteCollection")->click();
    EXPECT_EQ(question, "Delete \"News\"?");
    EXPECT_FALSE(QFileInfo::exists(news_));
    const QString deleted = deletedCollectionsFolder(home_);
    const QString movedTo = QDir(deleted).filePath("news");
    EXPECT_TRUE(QFileInfo(QDir(movedTo).filePath("collection.json")).isFile());
    auto* status = dialog.findChildren<QLabel*>(QStringLiteral("Muted")).last();
    EXPECT_EQ(status->text(),
              QString("There's no trash here, so \"News\" was moved to %1. Delete it from there "
                      "when you're sure.")
                  .arg(QDir::toNativeSeparators(movedTo)));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), news_);
    EXPECT_EQ(rowNames(&dialog), (QStringList{"Morning show  (open now)", "Quiz night"}));
    EXPECT_EQ(dialog.selectedFolder(), show_);
}

TEST_F(ManageCollectionsDialogTest, CancellingTheDeleteKeepsTheCollection) {
    ManageCollectionsDialog dialog(home_, show_);
    dialog.setUseTrash(false);
    listOf(&dialog)->setCurrentRow(2);
    whenModal([](QDialog* prompt) { prompt->reject(); });
    button(&dialog, "DeleteCollection")->click();
    EXPECT_TRUE(QFileInfo::exists(quiz_));
    EXPECT_EQ(listOf(&dialog)->count(), 3);
}

TEST_F(ManageCollectionsDialogTest, TheOpenCollectionIsRefusedEvenWithoutItsButton) {
    ManageCollectionsDialog dialog(home_, show_);
    dialog.setUseTrash(false);
    const CollectionRemoval result = dialog.removeAt(0);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(show_));
}

}  // namespace
}  // namespace tandra
