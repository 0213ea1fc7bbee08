// The Meld export picker: where it starts, what it remembers, and how it looks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "sources/meld_import_dialog.h"
#include "testing/file_dialog_choice.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

class MeldImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        testing_support::keepSettingsIn(root_.filePath("settings"));
        QSettings().remove("meld_import");
        // A home of the test's own whose documents folder exists.
        savedHome_ = qgetenv("HOME");
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", root_.filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", root_.filePath("home/.config").toUtf8());
        documents_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        ASSERT_TRUE(documents_.startsWith(root_.path()));
        QDir().mkpath(documents_);
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (hadConfig_) {
            qputenv("XDG_CONFIG_HOME", savedConfig_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    QString startsIn() {
        std::unique_ptr<QFileDialog> dialog(makeMeldImportDialog(nullptr));
        return QDir::cleanPath(dialog->directory().absolutePath());
    }

    QTemporaryDir root_;
    QString documents_;
    QByteArray savedHome_, savedConfig_;
    bool hadConfig_{false};
};

TEST_F(MeldImportDialogTest, StartsInTheRememberedFolderWhileItExists) {
    EXPECT_EQ(startsIn(), QDir::cleanPath(QDir(documents_).absolutePath()));
    const QString exports = root_.filePath("exports");
    QDir().mkpath(exports);
    rememberMeldImportFolder(exports + "/session.json");
    EXPECT_EQ(QSettings().value("meld_import/folder").toString(), exports);
    EXPECT_EQ(startsIn(), exports);
    QDir(exports).removeRecursively();
    EXPECT_EQ(startsIn(), QDir::cleanPath(QDir(documents_).absolutePath()));
}

// Without a documents folder it starts at home, its name box empty: given the folder that isn't
// there, the dialog would take it for a file and start with "Documents" in the box.
TEST_F(MeldImportDialogTest, WithoutADocumentsFolderItStartsAtHomeWithTheNameBoxEmpty) {
    ASSERT_TRUE(QDir(documents_).removeRecursively());
    std::unique_ptr<QFileDialog> dialog(makeMeldImportDialog(nullptr));
    EXPECT_EQ(QDir::cleanPath(dialog->directory().absolutePath()),
              QDir::cleanPath(root_.filePath("home")));
    const QLineEdit* box = testing_support::nameBox(dialog.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString());
}

TEST_F(MeldImportDialogTest, QtsOwnDialogForOneJsonFileWithTheHintBelow) {
    QWidget parent;
    QFileDialog* dialog = makeMeldImportDialog(&parent);
    EXPECT_EQ(dialog->parent(), &parent);
    EXPECT_EQ(dialog->objectName(), "meldImportDialog");
    EXPECT_EQ(dialog->windowTitle(), "Import from Meld");
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Import");
    EXPECT_TRUE(dialog->nameFilters().join(" ").contains("*.json"));
    auto* hint = dialog->findChild<QLabel*>("meldImportHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8("Export Session")));
    EXPECT_TRUE(hint->wordWrap());
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    ASSERT_NE(grid, nullptr);
    const int at = grid->indexOf(hint);
    ASSERT_GE(at, 0);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    EXPECT_EQ(row, grid->rowCount() - 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(columns, grid->columnCount());
}

TEST_F(MeldImportDialogTest, CancellingRemembersNothing) {
    std::unique_ptr<QFileDialog> dialog(makeMeldImportDialog(nullptr));
    testing_support::whenModal([](QDialog* shown) { shown->reject(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_FALSE(QSettings().contains("meld_import/folder"));
}

}  // namespace
}  // namespace tandra
