// The permissions dialog: its rows on this system and on stand-in answers, a row's button asking
// or opening the settings, previews of other platforms, the first-run offer once, and its size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "settings/permissions/permissions_dialog.h"
#include "testing/fake_permissions.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using namespace permissions;
using testing_support::eventually;
using testing_support::FakePermissions;

// What a row shows, read off its widgets.
struct ShownRow {
    QString title;
    QString description;
    QString status;
    QString statusStyle;
    QString button;  // empty when it has none
    QPushButton* press = nullptr;
    QString problem{};  // why the row's feature is not ready, when it says
};

QList<ShownRow> shownRows(const PermissionsDialog& dialog) {
    QList<ShownRow> rows;
    for (QFrame* frame : dialog.findChildren<QFrame*>("PermissionRow")) {
        ShownRow row;
        const QList<QLabel*> labels = frame->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->objectName() == "PermissionTitle") {
                row.title = label->text();
            } else if (label->objectName() == "PermissionProblem") {
                row.problem = label->text();
            }
        }
        // The description and the status word, in the order they were made.
        QList<QLabel*> words;
        for (QLabel* label : labels) {
            if (label->objectName() != "PermissionTitle" &&
                label->objectName() != "PermissionProblem" && !label->text().isEmpty()) {
                words.append(label);
            }
        }
        if (words.size() == 2) {
            row.description = words[0]->text();
            row.status = words[1]->text();
            row.statusStyle = words[1]->objectName();
        }
        if (auto* button = frame->findChild<QPushButton*>()) {
            row.button = button->text();
            row.press = button;
            if (button->objectName() == "Primary") {
                row.button += " (Primary)";
            }
        }
        rows.append(row);
    }
    return rows;
}

const char* const kLinuxNote =
    "Not needed on this system: Cameras and capture cards, Microphones, Screen and app audio, "
    "Hotkeys from any app.";

TEST(PermissionsDialog, OnThisSystemOnlyTheVirtualCameraHasARow) {
    restoreSystemPermissions();
    CoreClient core;
    PermissionsDialog dialog(core, false);
    EXPECT_EQ(dialog.windowTitle(), "Permissions");
    const bool ready = parseObject(takeCoreString(core_vcam_ready())).value("ready").toBool();
    const QList<ShownRow> rows = shownRows(dialog);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].title, "Tandra Studio Camera");
    EXPECT_EQ(rows[0].status, ready ? "Allowed" : "Not yet");
    // A camera this system can't have is offered nothing: the core says no set-up mends it.
    EXPECT_EQ(rows[0].button, "");
    if (!ready) {
        EXPECT_EQ(rows[0].problem, parseObject(takeCoreString(core_vcam_ready())).value("error").toString())
            << "the row says why";
        EXPECT_TRUE(rows[0].problem.startsWith("The virtual camera is not available on this system"));
    }
    EXPECT_EQ(dialog.notNeededLabel()->text(), kLinuxNote);
    EXPECT_FALSE(dialog.notNeededLabel()->isHidden());
}

TEST(PermissionsDialog, AllowSetsTheCameraUpAndTheRowIsReadAgain) {
    FakePermissions fake;
    CoreClient core;
    PermissionsDialog dialog(core, true);
    EXPECT_EQ(dialog.windowTitle(), "Set up Tandra Studio");
    QList<ShownRow> rows = shownRows(dialog);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].status, "Not yet");
    EXPECT_EQ(rows[0].statusStyle, "Muted");
    EXPECT_EQ(rows[0].description,
              "Lets Zoom, Discord, Meet and other video apps use your Tandra Studio scene as a camera.");
    ASSERT_NE(rows[0].press, nullptr);
    rows[0].press->click();
    EXPECT_FALSE(rows[0].press->isEnabled()) << "disabled until the answer comes";
    ASSERT_TRUE(eventually([&] {
        const QList<ShownRow> now = shownRows(dialog);
        return now.size() == 1 && now[0].status == "Allowed";
    }));
    rows = shownRows(dialog);
    EXPECT_EQ(rows[0].statusStyle, "StatusGood");
    EXPECT_TRUE(rows[0].button.isEmpty());
    EXPECT_EQ(fake.state().setups, 1);
    EXPECT_EQ(fake.state().reported, QStringList({"camera=1", "microphone=1", "screen=1"}));
}

// The first-run sheet, like the dialog, offers Allow only where the camera's set-up can make it
// ready; a camera the system can't have gets its reason and no button.
TEST(PermissionsDialog, ACameraNoSetUpCanMendIsOfferedNothing) {
    FakePermissions fake;
    fake.state().setupMakesReady = false;
    CoreClient core;
    for (const bool firstRun : {true, false}) {
        PermissionsDialog dialog(core, firstRun);
        const QList<ShownRow> rows = shownRows(dialog);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].status, "Not yet");
        EXPECT_EQ(rows[0].button, "") << "first run: " << firstRun;
        EXPECT_EQ(rows[0].problem, fake.state().cameraError);
    }
    EXPECT_EQ(fake.state().setups, 0);
}

TEST(PermissionsDialog, PreviewsShowOtherPlatformsRowsAndTheirButtons) {
    FakePermissions fake;
    CoreClient core;
    const struct {
        const char* name;
        Platform platform;
        QList<PermissionsDialog::Row> rows;
        QList<ShownRow> shown;
    } cases[] = {
        {"turned off on Windows", 1, {{Camera, TurnedOff}, {Microphone, Allowed}},
         {{"Cameras and capture cards",
           "Windows has it turned off for desktop apps. Open Settings and turn on “Let desktop apps "
           "access” it.",
           "Turned off", "StatusBad", "Open Settings"},
          {"Microphones", "To hear your microphone, and to put it in your stream and recordings.",
           "Allowed", "StatusGood", ""}}},
        {"waiting on macOS", 0, {{Hotkeys, WaitingInSettings}},
         {{"Hotkeys from any app",
           "It's turned off for Tandra Studio. Open System Settings and switch Tandra Studio on; some "
           "changes need Tandra Studio to restart.",
           "Waiting for you in Settings", "Muted", "Open Settings"}}},
        {"nothing to do", 0, {{Camera, NothingToDo}, {Screen, NothingToDo}}, {}},
    };
    for (const auto& c : cases) {
        PermissionsDialog dialog(core, false);
        dialog.setPreview(c.platform, c.rows);
        const QList<ShownRow> rows = shownRows(dialog);
        ASSERT_EQ(rows.size(), c.shown.size()) << c.name;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].title, c.shown[i].title) << c.name;
            EXPECT_EQ(rows[i].description, c.shown[i].description) << c.name;
            EXPECT_EQ(rows[i].status, c.shown[i].status) << c.name;
            EXPECT_EQ(rows[i].statusStyle, c.shown[i].statusStyle) << c.name;
            EXPECT_EQ(rows[i].button, c.shown[i].button) << c.name;
        }
        EXPECT_TRUE(dialog.notNeededLabel()->isHidden()) << c.name << ": a preview claims nothing";
    }
}

TEST(PermissionsDialog, OpenSettingsOpensThePageAndIsReadyAgainAtOnce) {
    FakePermissions fake;
    CoreClient core;
    PermissionsDialog dialog(core, false);
    dialog.setPreview(1, {{Camera, TurnedOff}});
    QList<ShownRow> rows = shownRows(dialog);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_NE(rows[0].press, nullptr);
    rows[0].press->click();
    EXPECT_EQ(fake.state().opened, QList<Kind>{Camera});
    EXPECT_TRUE(rows[0].press->isEnabled());
}

TEST(PermissionsDialog, TheFirstRunOfferShowsOnceAndOnlyWhenSomethingIsToBeAsked) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    CoreClient core;
    QWidget window;
    {
        FakePermissions fake;
        fake.state().cameraReady = true;
        PermissionsDialog::offerOnce(core, &window);
        EXPECT_TRUE(QSettings().value("setup/permissionsShown").toBool()) << "written, nothing shown";
    }
    QSettings().clear();
    FakePermissions fake;
    QString title;
    QList<ShownRow> rows;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* permissions = qobject_cast<PermissionsDialog*>(dialog)) {
            rows = shownRows(*permissions);
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Done for now") {
                button->click();
                return;
            }
        }
        dialog->reject();
    });
    PermissionsDialog::offerOnce(core, &window);
    EXPECT_EQ(title, "Set up Tandra Studio");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].status, "Not yet");
    EXPECT_EQ(rows[0].button, "Allow (Primary)");
    EXPECT_TRUE(QSettings().value("setup/permissionsShown").toBool());
    // The next start shows nothing, whatever the states are then.
    // A dialog shown now would be closed by this watch (which ends with the test), and told.
    bool shownAgain = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&shownAgain] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shownAgain = true;
            dialog->reject();
        }
    });
    watch.start();
    PermissionsDialog::offerOnce(core, &window);
    EXPECT_FALSE(shownAgain);
    QSettings().clear();
}

TEST(PermissionsDialog, NeverNarrowerThanItsMinimumAndShrinksOnlyAfterAFontChange) {
    FakePermissions fake;
    CoreClient core;
    PermissionsDialog dialog(core, false);
    dialog.show();
    ASSERT_TRUE(testing_support::exposed(&dialog));
    EXPECT_GE(dialog.minimumWidth(), 560);
    dialog.resize(300, dialog.height());
    QCoreApplication::processEvents();
    EXPECT_GE(dialog.width(), 560);
    const int fitted = dialog.height();
    dialog.resize(dialog.width(), fitted + 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.height(), fitted + 300) << "an ordinary resize only grows it";
    QFont font = dialog.font();
    font.setPointSizeF(font.pointSizeF() + 0.5);
    dialog.setFont(font);
    ASSERT_TRUE(eventually([&] { return dialog.height() < fitted + 300; }));
    EXPECT_EQ(dialog.height(), dialog.minimumHeight());
}

}  // namespace
}  // namespace tandra
