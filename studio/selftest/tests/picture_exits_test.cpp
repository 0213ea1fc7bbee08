// The picture hooks' last steps on plain widgets: each variant writes its picture and gives 0, or
// gives 3 without a window or a folder, and closes, rejects or leaves open what it pictured.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include "selftest/harness/picture_exits.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

class PictureExits : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString missing() const { return folder_.filePath("no/such/folder/p.png"); }
    QTemporaryDir folder_;
};

TEST_F(PictureExits, WithoutAWindowEveryVariantEndsWithThreeAndWritesNothing) {
    const std::function<int(const QString&)> variants[] = {
        [](const QString& p) { return savePictureCloseAndExit(nullptr, p); },
        [](const QString& p) { return saveGuardedPictureAndExit(QPointer<QWidget>(), p); },
        [](const QString& p) { return saveModalAndExit({"QWidget", "Drop"}, p); },
        [](const QString& p) { return saveModalPictureCloseAndExit({"QWidget", "Drop"}, p); },
        [](const QString& p) { return saveModalDialogAndReject("FilesFolders", p); },
        [](const QString& p) { return saveMenuAndExit("VideoMenu", p); },
        [](const QString& p) { return savePopupOpenAndExit({"QWidget", "EmotePicker"}, p); },
        [](const QString& p) { return saveDialogOrWindowAndExit(QPointer<QWidget>(), nullptr, p); },
        [](const QString& p) { return saveModalOrPopupCloseAndExit({"QDialog", "Sheet"}, {"QMenu", "Live"}, p); },
        [](const QString& p) { return savePopupCloseAndExit({"QWidget", "Account"}, p); },
        [](const QString& p) { return exitOnPicturePresence(p); },
    };
    int i = 0;
    for (const auto& variant : variants) {
        SCOPED_TRACE(i);
        const QString file = path(QString("none-%1.png").arg(i++));
        EXPECT_EQ(variant(file), 3);
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(PictureExits, KeptWidgetsAreClosedOrLeftOpenAsTheVariantSays) {
    QWidget kept;
    kept.resize(50, 40);
    kept.show();
    EXPECT_EQ(saveGuardedPictureAndExit(QPointer<QWidget>(&kept), path("guarded.png")), 0);
    EXPECT_TRUE(kept.isVisible());
    EXPECT_GT(QFileInfo(path("guarded.png")).size(), 0);
    EXPECT_EQ(savePictureCloseAndExit(&kept, missing()), 3);
    EXPECT_FALSE(kept.isVisible()) << "closed also when the picture failed";
    auto* gone = new QWidget;
    QPointer<QWidget> guarded(gone);
    delete gone;
    EXPECT_EQ(saveGuardedPictureAndExit(guarded, path("gone.png")), 3);
}

TEST_F(PictureExits, ModalWindowsAreRejectedClosedOrLeftOpenAsTheVariantSays) {
    QDialog dialog;
    dialog.setObjectName("FilesFolders");
    int code = -1;
    QTimer::singleShot(0, &dialog, [&] { code = saveModalDialogAndReject("FilesFolders", missing()); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << "rejected also when the picture failed";
    EXPECT_EQ(code, 3);

    QTimer::singleShot(0, &dialog, [&] {
        code = saveModalAndExit({"QDialog", "FilesFolders"}, path("open.png"));
        EXPECT_TRUE(dialog.isVisible()) << "left open";
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(code, 0);
    EXPECT_GT(QFileInfo(path("open.png")).size(), 0);

    // A modal window that is no dialog: the rejecting variant finds nothing and leaves it open.
    QWidget modal;
    modal.setObjectName("Drop");
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(60, 40);
    modal.show();
    ASSERT_TRUE(testing_support::eventually([&] { return QApplication::activeModalWidget() == &modal; }));
    EXPECT_EQ(saveModalDialogAndReject("Drop", path("drop.png")), 3);
    EXPECT_TRUE(modal.isVisible());
    EXPECT_FALSE(QFileInfo::exists(path("drop.png")));
    EXPECT_EQ(saveModalPictureCloseAndExit({"QWidget", "Drop"}, path("drop.png")), 0);
    EXPECT_FALSE(modal.isVisible());
}

TEST_F(PictureExits, MenusAndPopupsAreLeftOpen) {
    QMenu menu;
    menu.setObjectName("VideoMenu");
    menu.addAction("Resolution");
    menu.popup(QPoint(5, 5));
    ASSERT_TRUE(testing_support::eventually([&] { return QApplication::activePopupWidget() == &menu; }));
    EXPECT_EQ(saveMenuAndExit("VideoMenu", path("menu.png")), 0);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(savePopupOpenAndExit({"QMenu", "VideoMenu"}, missing()), 3);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(saveMenuAndExit("OtherMenu", path("other.png")), 3);
    menu.close();
}

TEST_F(PictureExits, PopupsAndDialogsThatAreClosedAfterThePicture) {
    QMenu menu;
    menu.setObjectName("Live");
    menu.addAction("Stop");
    menu.popup(QPoint(5, 5));
    ASSERT_TRUE(testing_support::eventually([&] { return QApplication::activePopupWidget() == &menu; }));
    EXPECT_EQ(saveModalOrPopupCloseAndExit({"QDialog", "Sheet"}, {"QMenu", "Live"}, path("live.png")), 0)
        << "no modal window: the pop-up";
    EXPECT_FALSE(menu.isVisible());
    menu.popup(QPoint(5, 5));
    ASSERT_TRUE(testing_support::eventually([&] { return QApplication::activePopupWidget() == &menu; }));
    EXPECT_EQ(savePopupCloseAndExit({"QMenu", "Live"}, missing()), 3);
    EXPECT_FALSE(menu.isVisible()) << "closed also when the picture failed";
    EXPECT_EQ(exitOnPicturePresence(path("live.png")), 0);

    QDialog dialog;
    dialog.setObjectName("Recording");
    dialog.resize(80, 60);
    bool written = false;
    QTimer::singleShot(0, &dialog, [&] { written = saveModalIntoFolder({"QDialog", "Recording"}, folder_.path()); });
    dialog.exec();
    EXPECT_TRUE(written);
    EXPECT_GT(QFileInfo(path("recording.png")).size(), 0);
    EXPECT_FALSE(saveModalIntoFolder({"QDialog", "Recording"}, folder_.path())) << "none open";

    // The held dialog while it shows, else the window.
    QWidget window;
    window.resize(120, 90);
    window.show();
    auto* held = new QDialog(&window);
    held->resize(70, 50);
    held->show();
    EXPECT_EQ(saveDialogOrWindowAndExit(QPointer<QWidget>(held), &window, path("held.png")), 0);
    EXPECT_EQ(QImage(path("held.png")).width(), 70);
    held->hide();
    EXPECT_EQ(saveDialogOrWindowAndExit(QPointer<QWidget>(held), &window, path("held.png")), 0);
    EXPECT_EQ(QImage(path("held.png")).width(), 120);
    EXPECT_EQ(exitOnOk(true), 0);
    EXPECT_EQ(exitOnOk(false), 3);
}

}  // namespace
}  // namespace tandra::selftest
