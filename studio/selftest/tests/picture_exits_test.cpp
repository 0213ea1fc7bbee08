// The picture hooks' last steps on plain widgets: each variant writes its picture and gives 0, or
// gives 3 without a window or a folder, and closes, rejects or leaves open what it pictured; the
// steps in the middle of a run, the pictures named after the run's path, and the exits that weigh
// a flag or a result beside the picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "selftest/harness/picture_exits.h"
#include "selftest/harness/picture_variants.h"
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

TEST(PictureNames, TheEndingReplacesOnlyAFinalPngAndTheSuffixIsAdded) {
    const struct {
        const char* path;
        const char* ending;
        const char* named;
    } cases[] = {
        {"/tmp/shot.png", "-menu.png", "/tmp/shot-menu.png"},
        {"/tmp/shot.png.png", "-2.png", "/tmp/shot.png-2.png"},
        // Without the ending the name stays: the later picture overwrites the earlier one.
        {"/tmp/shot.jpg", "-applied.png", "/tmp/shot.jpg"},
        {"/tmp/shot.PNG", "-2.png", "/tmp/shot.PNG"},
        {"/tmp/png", "-menu.png", "/tmp/png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictureWithEnding(c.path, c.ending), c.named) << c.path;
    }
    EXPECT_EQ(pictureWithSuffix("/tmp/shot.png", "-confirm.png"), "/tmp/shot.png-confirm.png");
}

TEST_F(PictureExits, StepsInTheMiddleOfARunCloseOrLeaveOpenAndEndNothing) {
    QWidget kept;
    kept.resize(50, 40);
    kept.show();
    EXPECT_FALSE(savePictureThenClose(&kept, missing()));
    EXPECT_FALSE(kept.isVisible()) << "closed also when the picture failed";
    kept.show();
    EXPECT_TRUE(savePictureThenClose(&kept, path("kept.png")));
    EXPECT_FALSE(kept.isVisible());
    EXPECT_FALSE(savePictureThenClose(nullptr, path("none.png")));
    EXPECT_FALSE(saveModalLeftOpen({"QDialog", "Recording"}, path("none.png"))) << "none open";
    EXPECT_FALSE(saveModalThenClose({"QDialog", "Recording"}, path("none.png"))) << "none open";
    EXPECT_FALSE(QFileInfo::exists(path("none.png")));

    QDialog dialog;
    dialog.setObjectName("Recording");
    dialog.resize(80, 60);
    bool leftOpen = false;
    bool stillShown = false;
    QTimer::singleShot(0, &dialog, [&] {
        leftOpen = saveModalLeftOpen({"QDialog", "Recording"}, path("open.png"));
        stillShown = dialog.isVisible();
        // Another dialog's name finds nothing.
        EXPECT_FALSE(saveModalThenClose({"QDialog", "Other"}, path("other.png")));
        EXPECT_TRUE(saveModalThenClose({"QDialog", "Recording"}, path("closed.png")));
    });
    dialog.exec();
    EXPECT_TRUE(leftOpen);
    EXPECT_TRUE(stillShown);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QImage(path("open.png")).width(), 80);
    EXPECT_EQ(QImage(path("closed.png")).width(), 80);
    EXPECT_FALSE(QFileInfo::exists(path("other.png")));

    QPushButton plain("Start from");
    EXPECT_FALSE(saveButtonMenu(&plain, path("start.png"))) << "a button without a menu";
    QMenu menu;
    menu.addAction("A picture or logo");
    plain.setMenu(&menu);
    EXPECT_TRUE(saveButtonMenu(&plain, path("start.png")));
    EXPECT_GT(QFileInfo(path("start-menu.png")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("start.png")));
}

TEST_F(PictureExits, ExitsThatWeighAFlagOrAResultBesideThePicture) {
    QWidget widget;
    widget.resize(40, 30);
    widget.show();
    EXPECT_EQ(saveWithEndingAndExit(&widget, path("theme.png"), "-applied.png"), 0);
    EXPECT_GT(QFileInfo(path("theme-applied.png")).size(), 0);
    EXPECT_EQ(saveWithEndingAndExit(nullptr, path("theme.png"), "-applied.png"), 3);

    // The second picture only when the arming step set its flag.
    EXPECT_EQ(saveFlaggedSecondAndExit(&widget, path("effect.png"), false), 3);
    EXPECT_FALSE(QFileInfo::exists(path("effect-2.png")));
    EXPECT_EQ(saveFlaggedSecondAndExit(&widget, path("effect.png"), true), 0);
    EXPECT_GT(QFileInfo(path("effect-2.png")).size(), 0);

    // The confirmation is pictured and rejected even when the hook's flag isn't set.
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        QDialog question;
        question.resize(60, 40);
        question.show();
        int accepted = 0;
        QObject::connect(&question, &QDialog::accepted, [&] { ++accepted; });
        const QString base = path(flag ? "merge.png" : "delete.png");
        EXPECT_EQ(saveConfirmAndReject(&question, base, flag), flag ? 0 : 3);
        EXPECT_GT(QFileInfo(base + "-confirm.png").size(), 0);
        EXPECT_FALSE(question.isVisible());
        EXPECT_EQ(question.result(), QDialog::Rejected);
        EXPECT_EQ(accepted, 0);
    }
    EXPECT_EQ(saveConfirmAndReject(nullptr, path("none.png"), true), 3);

    bool ok = true;
    EXPECT_EQ(savePresetsAndExit(&widget, folder_.path(), ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_GT(QFileInfo(path("presets.png")).size(), 0);
    EXPECT_EQ(savePresetsAndExit(&widget, path("no/such/folder"), ok), 6);
    EXPECT_FALSE(ok);
    EXPECT_EQ(savePresetsAndExit(&widget, folder_.path(), ok), 6) << "a failed step before stays failed";

    EXPECT_EQ(saveAndExitByResult(&widget, path("import.png"), QJsonObject{{"ok", true}}), 0);
    EXPECT_GT(QFileInfo(path("import.png")).size(), 0);
    EXPECT_EQ(saveAndExitByResult(&widget, path("refused.png"), QJsonObject{{"ok", false}}), 3);
    EXPECT_EQ(saveAndExitByResult(&widget, path("plain.png"), QJsonObject{}), 3);
    EXPECT_GT(QFileInfo(path("refused.png")).size(), 0) << "pictured whatever the result";
}

}  // namespace
}  // namespace tandra::selftest
