// The OBS collection picker as the user meets it: the found collections once shown, or where OBS
// keeps them, and the ways of picking one.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "sources/obs_import_picker.h"
#include "testing/file_dialog_choice.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::whenModal;

QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

class ObsImportPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        obs_ = root_.filePath("obs-studio");
        scenes_ = obs_ + "/basic/scenes";
    }
    QString scene(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(scenes_);
        const QString path = scenes_ + "/" + file;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QFileInfo(path).absoluteFilePath();
    }
    // Shows the picker and waits for its scan.
    void showAndScan(ObsImportPicker& picker) {
        picker.show();
        ASSERT_TRUE(eventually([&] { return picker.scanned(); }));
    }

    QTemporaryDir root_;
    QString obs_, scenes_;
};

TEST_F(ObsImportPickerTest, NothingFoundSaysWhereOBSKeepsItsCollections) {
    ObsImportPicker picker(scenes_, obs_, nullptr, {});
    EXPECT_EQ(picker.windowTitle(), "Import from OBS");
    EXPECT_EQ(picker.objectName(), "ObsImportPicker");
    showAndScan(picker);
    auto* empty = picker.findChild<QLabel*>("EmptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->text().contains(QDir::toNativeSeparators(scenes_)));
    EXPECT_TRUE(empty->text().startsWith("No OBS scene collections were found on this computer."));
    EXPECT_EQ(picker.findChild<QListWidget*>("ObsCollections"), nullptr);
    EXPECT_FALSE(buttonNamed(&picker, "Import")->isEnabled());
    EXPECT_TRUE(buttonNamed(&picker, "Browse…")->isEnabled());
    EXPECT_EQ(picker.size(), QSize(560, 320));
}

TEST_F(ObsImportPickerTest, TheScanWaitsUntilTheDialogIsShown) {
    scene("Main.json", R"({"name":"Main","sources":[]})");
    ObsImportPicker picker(scenes_, obs_, nullptr, {});
    EXPECT_FALSE(picker.scanned());
    EXPECT_EQ(picker.findChild<QListWidget*>("ObsCollections"), nullptr);
    EXPECT_FALSE(buttonNamed(&picker, "Import")->isEnabled());
    showAndScan(picker);
    EXPECT_NE(picker.findChild<QListWidget*>("ObsCollections"), nullptr);
}

TEST_F(ObsImportPickerTest, TheActiveCollectionIsListedFirstInBold) {
    scene("Old.json", R"({"name":"Old","sources":[{"id":"scene"}]})");
    scene("Later.json", R"({"name":"Later","sources":[]})");
    {
        QFile old(scenes_ + "/Old.json");
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addDays(-5), QFileDevice::FileModificationTime);
    }
    QFile ini(obs_ + "/user.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Basic]\nSceneCollectionFile=Old\n");
    ini.close();
    ObsImportPicker picker(scenes_, obs_, nullptr, {});
    showAndScan(picker);
    auto* list = picker.findChild<QListWidget*>("ObsCollections");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith("Old  (active in OBS)\n1 scene"));
    EXPECT_TRUE(list->item(0)->font().bold());
    EXPECT_FALSE(list->item(1)->font().bold());
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->minimumHeight(), 2 * 70 + 8);
    EXPECT_TRUE(buttonNamed(&picker, "Import")->isEnabled());
    EXPECT_EQ(picker.size(), QSize(560, 460));
}

TEST_F(ObsImportPickerTest, TheListGrowsForFiveRowsAtMost) {
    for (int i = 0; i < 6; ++i) {
        scene(QString("c%1.json").arg(i), R"({"sources":[]})");
    }
    ObsImportPicker picker(scenes_, obs_, nullptr, {});
    showAndScan(picker);
    EXPECT_EQ(picker.findChild<QListWidget*>("ObsCollections")->minimumHeight(), 358);
}

TEST_F(ObsImportPickerTest, ImportAndDoubleClickPickTheRowsFile) {
    scene("First.json", R"({"name":"First","sources":[]})");
    const QString second = scene("Second.json", R"({"name":"Second","sources":[]})");
    {
        ObsImportPicker picker(scenes_, obs_, nullptr, {});
        showAndScan(picker);
        auto* list = picker.findChild<QListWidget*>("ObsCollections");
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith("Second")) {
                list->setCurrentRow(i);
            }
        }
        buttonNamed(&picker, "Import")->click();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
        EXPECT_EQ(picker.chosenPath(), second);
    }
    {
        ObsImportPicker picker(scenes_, obs_, nullptr, {});
        showAndScan(picker);
        auto* list = picker.findChild<QListWidget*>("ObsCollections");
        QListWidgetItem* row = list->item(1);
        const QString path = row->data(Qt::UserRole).toString();
        list->setCurrentItem(row);
        emit list->itemDoubleClicked(row);
        EXPECT_EQ(picker.result(), QDialog::Accepted);
        EXPECT_EQ(picker.chosenPath(), path);
    }
}

TEST_F(ObsImportPickerTest, CancellingBrowseLeavesThePickerAsItWas) {
    scene("First.json", R"({"name":"First","sources":[]})");
    ObsImportPicker picker(scenes_, obs_, nullptr, {});
    showAndScan(picker);
    bool offered = false;
    whenModal([&](QDialog* files) {
        offered = qobject_cast<QFileDialog*>(files) != nullptr;
        files->reject();
    });
    buttonNamed(&picker, "Browse…")->click();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(picker.chosenPath().isEmpty());
    EXPECT_EQ(picker.findChild<QListWidget*>("ObsCollections")->currentRow(), 0);
}

// Browse starts in OBS's scenes folder, or in a folder that is there when OBS has none here; its
// name box starts empty either way (a folder that isn't there would be taken for a file, its
// name "scenes" in the box).
TEST_F(ObsImportPickerTest, BrowseStartsInAFolderThatIsThereWithTheNameBoxEmpty) {
    for (const bool scenesThere : {false, true}) {
        SCOPED_TRACE(scenesThere ? "OBS's scenes folder there" : "no OBS scenes folder");
        if (scenesThere) {
            scene("First.json", R"({"name":"First","sources":[]})");
        }
        ObsImportPicker picker(scenes_, obs_, nullptr, {});
        showAndScan(picker);
        QString folder = QStringLiteral("(no file dialog)");
        QString name = QStringLiteral("(no name box)");
        whenModal([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                folder = QDir::cleanPath(files->directory().absolutePath());
                if (QLineEdit* box = testing_support::nameBox(files)) {
                    name = box->text();
                }
            }
            dialog->reject();
        });
        buttonNamed(&picker, "Browse…")->click();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        if (scenesThere) {
            EXPECT_EQ(folder, QDir::cleanPath(scenes_));
        }
        EXPECT_EQ(name, QString());
    }
}

TEST_F(ObsImportPickerTest, CancelRejectsWithoutAPath) {
    scene("First.json", R"({"name":"First","sources":[]})");
    ObsImportPicker picker(scenes_, obs_, nullptr, {});
    showAndScan(picker);
    picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.chosenPath().isEmpty());
}

}  // namespace
}  // namespace tandra
