// The permission model over this system's answers and over stand-in answers: the kinds of each
// platform, the states and their words, asking (always answered later, never to a context that is
// gone), what the core is told, and the gate features pass before they open a device.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <optional>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "settings/permissions/permissions.h"
#include "settings/permissions/permissions_dialog.h"
#include "testing/fake_permissions.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using namespace permissions;
using testing_support::eventually;
using testing_support::FakePermissions;

TEST(Permissions, ThisSystemAsksOnlyAboutTheVirtualCamera) {
    restoreSystemPermissions();
    EXPECT_EQ(currentPlatform(), 2);
    EXPECT_EQ(kinds(), QList<Kind>{VirtualCamera});
    for (Kind kind : {Camera, Microphone, Screen, Hotkeys}) {
        EXPECT_EQ(status(kind), NothingToDo) << kind;
    }
    // The camera is whatever the core finds: a v4l2loopback device or none.
    const bool ready = parseObject(takeCoreString(core_vcam_ready())).value("ready").toBool();
    EXPECT_EQ(status(VirtualCamera), ready ? Allowed : NotYet);
}

TEST(Permissions, KindsAndWordsOfEveryPlatform) {
    EXPECT_EQ(kindsFor(0), (QList<Kind>{Camera, Microphone, Screen, Hotkeys, VirtualCamera}));
    EXPECT_EQ(kindsFor(1), (QList<Kind>{Camera, Microphone, VirtualCamera}));
    EXPECT_EQ(kindsFor(2), QList<Kind>{VirtualCamera});
    EXPECT_TRUE(kindsFor(3).isEmpty());
    const struct {
        Kind kind;
        Platform platform;
        const char* hint;
    } hints[] = {
        {VirtualCamera, 0,
         "Turn on “Tandra Studio Camera” in System Settings › General › Login Items & Extensions › "
         "Camera Extensions."},
        {Screen, 0,
         "It's turned off for Tandra Studio. Open System Settings and switch Tandra Studio on; some "
         "changes need Tandra Studio to restart."},
        {VirtualCamera, 1, "Windows needs your OK once to install the camera."},
        {Microphone, 1,
         "Windows has it turned off for desktop apps. Open Settings and turn on “Let desktop apps "
         "access” it."},
        {Camera, 2, "Studio needs the v4l2loopback driver; setting it up asks for your password once."},
        {Camera, 7, ""},
        {static_cast<Kind>(9), 1, ""},
    };
    for (const auto& c : hints) {
        EXPECT_EQ(settingsHint(c.kind, c.platform), QString::fromUtf8(c.hint)) << c.kind << " " << c.platform;
    }
    EXPECT_EQ(kindTitle(Camera), "Cameras and capture cards");
    EXPECT_EQ(kindTitle(VirtualCamera), "Tandra Studio Camera");
    EXPECT_TRUE(kindTitle(static_cast<Kind>(9)).isEmpty());
    EXPECT_TRUE(kindReason(static_cast<Kind>(-1)).isEmpty());
    EXPECT_EQ(stateText(WaitingInSettings), "Waiting for you in Settings");
    EXPECT_TRUE(stateText(static_cast<State>(5)).isEmpty());
}

TEST(Permissions, TheCamerasStateFromTheCoresAnswer) {
    FakePermissions fake;
    const struct {
        bool ready;
        const char* error;
        State state;
    } cases[] = {
        {true, "", Allowed},
        {false, "Please ALLOW the camera in the system settings.", WaitingInSettings},
        {false, "Restart Tandra Studio to finish.", WaitingInSettings},
        {false, "The virtual camera needs Windows 11.", NotYet},
        {false, "The virtual camera is not available on this system.", NotYet},
        {false,
         "The virtual camera is not available on this system: it needs the v4l2loopback kernel module "
         "(install v4l2loopback-dkms and load the module with exclusive_caps=1).",
         NotYet},
        {false, "", NotYet},
    };
    for (const auto& c : cases) {
        fake.state().cameraReady = c.ready;
        fake.state().cameraError = QString::fromUtf8(c.error);
        EXPECT_EQ(vcamState(), c.state) << c.error;
        EXPECT_EQ(status(VirtualCamera), c.state) << c.error;
    }
}

TEST(Permissions, AskingForAKindTurnedOffOpensItsSettingsAndAnswersLater) {
    FakePermissions fake(1);
    fake.set(Camera, TurnedOff);
    QObject context;
    std::optional<State> answered;
    request(Camera, &context, [&answered](State state) { answered = state; });
    EXPECT_FALSE(answered.has_value()) << "never inside the call";
    EXPECT_EQ(fake.state().opened, QList<Kind>{Camera});
    ASSERT_TRUE(eventually([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, TurnedOff);

    // A kind the system never prompts for answers what it is.
    fake.set(Microphone, Allowed);
    answered.reset();
    request(Microphone, &context, [&answered](State state) { answered = state; });
    ASSERT_TRUE(eventually([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, Allowed);
}

TEST(Permissions, AnAnswerNeverReachesAContextThatIsGone) {
    FakePermissions fake(1);
    fake.set(Camera, TurnedOff);
    bool called = false;
    auto gone = std::make_unique<QObject>();
    request(Camera, gone.get(), [&called](State) { called = true; });
    gone.reset();
    request(Microphone, nullptr, [&called](State) { called = true; });
    // The camera's set-up runs even without a context; its answer is dropped.
    request(VirtualCamera, nullptr, [&called](State) { called = true; });
    ASSERT_TRUE(eventually([&] { return fake.state().setups == 1; }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(Permissions, TheCamerasSetUpRunsOnThePoolAndItsStateIsReadAgain) {
    FakePermissions fake;
    QObject context;
    std::optional<State> answered;
    request(VirtualCamera, &context, [&answered](State state) { answered = state; });
    ASSERT_TRUE(eventually([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, Allowed);

    fake.state().cameraReady = false;
    fake.state().setupMakesReady = false;
    answered.reset();
    request(VirtualCamera, &context, [&answered](State state) { answered = state; });
    ASSERT_TRUE(eventually([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, NotYet) << "a failed set-up leaves it to be asked again";
    EXPECT_EQ(fake.state().setups, 2);
}

TEST(Permissions, TheCoreHearsCamerasMicrophonesAndTheScreen) {
    FakePermissions fake(1);
    fake.set(Camera, TurnedOff);
    fake.set(Microphone, Allowed);
    reportToCore(nullptr);
    EXPECT_EQ(fake.state().reported, QStringList({"camera=0", "microphone=1", "screen=1"}));
}

// The button of the message box whose text, without accelerator marks, is `text`.
QAbstractButton* boxButton(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(PermissionsGate, RunsAsksOrExplainsByTheKindsState) {
    const struct {
        const char* name;
        Platform platform;
        Kind kind;
        State state;
        const char* answer;  // nullptr: no box is expected
        const char* text;
        const char* informative;
        bool runs;
        QList<Kind> opened;
        int setups;
    } cases[] = {
        {"allowed", 1, Camera, Allowed, nullptr, "", "", true, {}, 0},
        {"nothing to do", 2, Screen, NothingToDo, nullptr, "", "", true, {}, 0},
        {"turned off", 1, Microphone, TurnedOff, "Open Settings", "Microphones: Turned off",
         "Windows has it turned off for desktop apps. Open Settings and turn on “Let desktop apps "
         "access” it.",
         false, {Microphone}, 0},
        {"waiting, cancelled", 0, Camera, WaitingInSettings, "Cancel",
         "Cameras and capture cards: Waiting for you in Settings",
         "It's turned off for Tandra Studio. Open System Settings and switch Tandra Studio on; some "
         "changes need Tandra Studio to restart.",
         false, {}, 0},
        {"camera set up", 2, VirtualCamera, NotYet, "Continue", "Tandra Studio needs your OK for this.",
         "Lets Zoom, Discord, Meet and other video apps use your Tandra Studio scene as a camera.",
         true, {}, 1},
        {"not now", 2, VirtualCamera, NotYet, "Not now", "Tandra Studio needs your OK for this.",
         "Lets Zoom, Discord, Meet and other video apps use your Tandra Studio scene as a camera.",
         false, {}, 0},
        {"asked, still not given", 0, Microphone, NotYet, "Continue",
         "Tandra Studio needs your OK for this.",
         "To hear your microphone, and to put it in your stream and recordings.\n\nYour Mac will ask "
         "you next.",
         false, {}, 0},
    };
    CoreClient core;
    QWidget parent;
    for (const auto& c : cases) {
        FakePermissions fake(c.platform);
        fake.set(c.kind, c.state);
        int runs = 0;
        QString title;
        QString text;
        QString informative;
        bool answered = false;
        if (c.answer != nullptr) {
            testing_support::whenModal([&, answer = QString::fromUtf8(c.answer)](QDialog* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                if (box == nullptr) {
                    dialog->reject();
                    return;
                }
                title = box->windowTitle();
                text = box->text();
                informative = box->informativeText();
                if (QAbstractButton* button = boxButton(box, answer)) {
                    answered = true;
                    button->click();
                } else {
                    box->reject();
                }
            });
        }
        PermissionsDialog::ensure(core, c.kind, &parent, [&runs] { ++runs; });
        if (c.answer == nullptr) {
            EXPECT_EQ(runs, 1) << c.name << ": before the call returns";
            continue;
        }
        EXPECT_TRUE(answered) << c.name;
        EXPECT_EQ(title, kindTitle(c.kind)) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(informative, QString::fromUtf8(c.informative)) << c.name;
        if (QString::fromUtf8(c.answer) == "Continue") {
            // The request's answer is told to the core before anything else.
            EXPECT_TRUE(eventually([&] { return !fake.state().reported.isEmpty(); })) << c.name;
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
        EXPECT_EQ(fake.state().opened, c.opened) << c.name;
        EXPECT_EQ(fake.state().setups, c.setups) << c.name;
    }
}

TEST(PermissionsGate, WithoutAParentAGivenPermissionStillRunsTheAction) {
    FakePermissions fake;
    CoreClient core;
    testing_support::whenModal([](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            if (QAbstractButton* go = boxButton(box, "Continue")) {
                go->click();
                return;
            }
        }
        dialog->reject();
    });
    bool ran = false;
    PermissionsDialog::ensure(core, VirtualCamera, nullptr, [&ran] { ran = true; });
    EXPECT_TRUE(eventually([&] { return ran; }));
}

// What the system allowed a moment ago is asked again when the feature is used: a camera that
// went away since is not taken as ready.
TEST(PermissionsGate, AnAllowedKindIsAskedAgainAtTheMomentOfUse) {
    FakePermissions fake(2);
    CoreClient core;
    fake.state().cameraReady = true;
    int runs = 0;
    PermissionsDialog::ensure(core, VirtualCamera, nullptr, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    fake.state().cameraReady = false;
    fake.state().setupMakesReady = false;
    QString asked;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        asked = box != nullptr ? box->text() : dialog->windowTitle();
        if (QAbstractButton* later = box != nullptr ? boxButton(box, "Not now") : nullptr) {
            later->click();
        } else {
            dialog->reject();
        }
    });
    PermissionsDialog::ensure(core, VirtualCamera, nullptr, [&runs] { ++runs; });
    EXPECT_EQ(asked, "Tandra Studio needs your OK for this.");
    EXPECT_EQ(runs, 1);
    fake.state().cameraReady = true;
    PermissionsDialog::ensure(core, VirtualCamera, nullptr, [&runs] { ++runs; });
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace tandra
