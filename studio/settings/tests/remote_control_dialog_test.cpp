// The remote-control dialog over a scripted core: what each control sends (and what a redraw
// never sends), the question before a new token or address, the status lines of each state, the
// paired devices' rows, the pairing card with its countdown on the test's clock; and the dialog
// over the core's own remote-control service on loopback.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "ffi/tandra_core.h"
#include "settings/qr_code_view.h"
#include "settings/remote_control_dialog.h"
#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/turn_wheel.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

QJsonObject remoteJson(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QByteArray remoteText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A core that answers every call with its state (or the answer the test set) and writes down
// each call with its arguments.
struct ScriptedRemote {
    QJsonObject state;
    QJsonObject pairingAnswer;
    QJsonObject tokenAnswer;
    QStringList calls;
    qint64 now = 1'700'000'000'000;

    RemoteControlCore table() {
        return {
            .settings = [this] { return remoteText(state); },
            .setSettings =
                [this](const QByteArray& partial) {
                    calls << QStringLiteral("settings ") + QString::fromUtf8(partial);
                    return remoteText(state);
                },
            .beginPairing =
                [this] {
                    calls << QStringLiteral("begin_pairing");
                    return remoteText(pairingAnswer);
                },
            .endPairing = [this] { calls << QStringLiteral("end_pairing"); },
            .newToken =
                [this] {
                    calls << QStringLiteral("new_token");
                    return remoteText(tokenAnswer.isEmpty() ? state : tokenAnswer);
                },
            .newRelayAddress =
                [this] {
                    calls << QStringLiteral("new_relay_address");
                    return remoteText(state);
                },
            .removeDevice =
                [this](const QByteArray& id) {
                    calls << QStringLiteral("remove ") + QString::fromUtf8(id);
                    return remoteText(state);
                },
            .setDevicePreset =
                [this](const QByteArray& id, const QByteArray& change) {
                    calls << QStringLiteral("preset %1 %2").arg(QString::fromUtf8(id), QString::fromUtf8(change));
                    return remoteText(state);
                },
            .nowMs = [this] { return now; },
        };
    }
};

template <typename T>
T* controlWithText(const QWidget& dialog, const QString& text) {
    for (T* widget : dialog.findChildren<T*>()) {
        if (widget->text() == text) {
            return widget;
        }
    }
    ADD_FAILURE() << "nothing shows \"" << text.toStdString() << "\"";
    return nullptr;
}

template <typename T>
T* namedControl(const QWidget& dialog, const QString& accessibleName) {
    for (T* widget : dialog.findChildren<T*>()) {
        if (widget->accessibleName() == accessibleName) {
            return widget;
        }
    }
    ADD_FAILURE() << "no control named \"" << accessibleName.toStdString() << "\"";
    return nullptr;
}

QStringList shownLabelTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog)) {
            texts << label->text();
        }
    }
    return texts;
}

QTimer* pairingTimer(const QWidget& dialog) {
    for (QTimer* timer : dialog.findChildren<QTimer*>()) {
        if (timer->interval() == 1000 && !timer->isSingleShot()) {
            return timer;
        }
    }
    return nullptr;
}

// One beat of the pairing timer, at the test's clock.
void pairingBeat(const QWidget& dialog) {
    QTimer* timer = pairingTimer(dialog);
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

QFrame* pairingCardOf(const QWidget& dialog) {
    return dialog.findChild<QFrame*>(QStringLiteral("PairingCard"));
}

QLabel* messageLineOf(const QWidget& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("Caption"));
}

const char* const listening = R"({
    "enabled": true, "running": true, "port": 28711, "preferred_port": 28710, "token": "tok-123",
    "allow_network": true, "network_running": true, "address": "192.168.1.5", "network_port": 28810,
    "pair_preset": "control", "fingerprint": "ffeeddccbbaa99887766554433221100",
    "relay": {"enabled": false, "state": "off"},
    "obs": {"enabled": false, "port": 4455, "password": "", "auth_required": true},
    "devices": []})";

QJsonObject listeningWith(const QJsonObject& changes) {
    QJsonObject state = remoteJson(listening);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        state.insert(it.key(), it.value());
    }
    return state;
}

TEST(RemoteControlDialog, EachControlSendsOnlyItsOwnChange) {
    const struct {
        const char* what;
        QJsonObject changes;
        std::function<void(RemoteControlDialog&)> act;
        QStringList sent;
    } cases[] = {
        {"the loopback port at the preferred one, though it listens elsewhere", {},
         [](RemoteControlDialog& d) {
             namedControl<QSpinBox>(d, "Port")->setValue(28710);
             emit namedControl<QSpinBox>(d, "Port")->editingFinished();
         },
         {}},
        {"another loopback port", {},
         [](RemoteControlDialog& d) {
             namedControl<QSpinBox>(d, "Port")->setValue(28711);
             emit namedControl<QSpinBox>(d, "Port")->editingFinished();
         },
         {R"(settings {"port":28711})"}},
        {"compatibility on without a password", {},
         [](RemoteControlDialog& d) { controlWithText<QCheckBox>(d, "Enable OBS WebSocket v5 compatibility")->click(); },
         {R"(settings {"obs":{"enabled":true,"port":4455}})"}},
        {"compatibility on with a typed password and port", {},
         [](RemoteControlDialog& d) {
             namedControl<QSpinBox>(d, "OBS compatibility port")->setValue(4460);
             namedControl<QLineEdit>(d, "OBS compatibility password")->setText("hunter2");
             controlWithText<QCheckBox>(d, "Enable OBS WebSocket v5 compatibility")->click();
         },
         {R"(settings {"obs":{"enabled":true,"password":"hunter2","port":4460}})"}},
        {"compatibility off, whatever the fields hold",
         {{"obs", QJsonObject{{"enabled", true}, {"port", 4470}, {"password", "secret"}}}},
         [](RemoteControlDialog& d) { controlWithText<QCheckBox>(d, "Enable OBS WebSocket v5 compatibility")->click(); },
         {R"(settings {"obs":{"enabled":false}})"}},
        {"Apply with an empty password", {},
         [](RemoteControlDialog& d) { controlWithText<QPushButton>(d, "Apply")->click(); },
         {R"(settings {"obs":{"port":4455}})"}},
        {"an edited password is sent only by Apply", {},
         [](RemoteControlDialog& d) {
             namedControl<QLineEdit>(d, "OBS compatibility password")->setText("pw");
             namedControl<QSpinBox>(d, "OBS compatibility port")->setValue(4456);
             controlWithText<QPushButton>(d, "Apply")->click();
         },
         {R"(settings {"obs":{"password":"pw","port":4456}})"}},
        {"the password no longer required", {},
         [](RemoteControlDialog& d) { controlWithText<QCheckBox>(d, "Require an OBS compatibility password")->click(); },
         {R"(settings {"obs":{"auth_required":false}})"}},
        {"OBS clients from other devices", {},
         [](RemoteControlDialog& d) { controlWithText<QCheckBox>(d, "Allow OBS clients from other devices")->click(); },
         {R"(settings {"obs":{"allow_network":true}})"}},
        {"the loopback server off", {},
         [](RemoteControlDialog& d) { controlWithText<QCheckBox>(d, "Let apps on this computer control Studio")->click(); },
         {R"(settings {"enabled":false})"}},
        {"devices on the network allowed: no pairing starts", {{"allow_network", false}},
         [](RemoteControlDialog& d) { controlWithText<QCheckBox>(d, "Allow devices on my network")->click(); },
         {R"(settings {"allow_network":true})"}},
        {"the relay", {},
         [](RemoteControlDialog& d) {
             controlWithText<QCheckBox>(d, "Also let paired devices connect away from home")->click();
         },
         {R"(settings {"relay":true})"}},
        {"the preset already chosen, chosen again", {},
         [](RemoteControlDialog& d) {
             QComboBox* box = namedControl<QComboBox>(d, "What the next device may do");
             ASSERT_EQ(box->currentData().toString(), "control");
             emit box->activated(box->currentIndex());
         },
         {R"(settings {"pair_preset":"control"})"}},
        {"another preset", {},
         [](RemoteControlDialog& d) {
             QComboBox* box = namedControl<QComboBox>(d, "What the next device may do");
             emit box->activated(box->findData("view"));
         },
         {R"(settings {"pair_preset":"view"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRemote core;
        core.state = listeningWith(c.changes);
        RemoteControlDialog dialog(nullptr, core.table());
        c.act(dialog);
        EXPECT_EQ(core.calls, c.sent);
    }
}

TEST(RemoteControlDialog, ARedrawSendsNothingAndKeepsWhatHasFocus) {
    ScriptedRemote core;
    core.state = remoteJson(listening);
    RemoteControlDialog dialog(nullptr, core.table());
    // Every box, the ports and the preset change.
    dialog.refresh(remoteJson(R"({"enabled": false, "preferred_port": 30000, "allow_network": false,
        "relay": {"enabled": true}, "pair_preset": "view",
        "obs": {"enabled": true, "allow_network": true, "auth_required": false, "port": 4999}})"));
    dialog.refresh(remoteJson(listening));
    dialog.refresh(QJsonObject());
    EXPECT_EQ(core.calls, QStringList());

    // With no "obs" the port box reads 4455 and a password is required.
    EXPECT_EQ(namedControl<QSpinBox>(dialog, "OBS compatibility port")->value(), 4455);
    EXPECT_TRUE(controlWithText<QCheckBox>(dialog, "Require an OBS compatibility password")->isChecked());
    EXPECT_FALSE(controlWithText<QCheckBox>(dialog, "Allow OBS clients from other devices")->isChecked());
    EXPECT_EQ(namedControl<QSpinBox>(dialog, "Port")->value(), 28710);
    EXPECT_TRUE(shownLabelTexts(dialog).contains("None yet."));

    // A port being typed is left alone by a redraw; without focus it is replaced.
    dialog.show();
    ASSERT_TRUE(testing_support::active(&dialog));
    QSpinBox* obsPort = namedControl<QSpinBox>(dialog, "OBS compatibility port");
    obsPort->setFocus();
    ASSERT_TRUE(testing_support::eventually([&] { return obsPort->hasFocus(); }));
    obsPort->setValue(5000);
    dialog.refresh(remoteJson(R"({"obs": {"port": 4600}})"));
    EXPECT_EQ(obsPort->value(), 5000);
    namedControl<QLineEdit>(dialog, "OBS compatibility password")->setFocus();
    ASSERT_TRUE(testing_support::eventually([&] { return !obsPort->hasFocus(); }));
    dialog.refresh(remoteJson(R"({"obs": {"port": 4600}})"));
    EXPECT_EQ(obsPort->value(), 4600);
    EXPECT_EQ(core.calls, QStringList());
}

TEST(RemoteControlDialog, ANewTokenOrAddressIsMadeOnlyOnYes) {
    const struct {
        const char* button;
        const char* title;
        const char* text;
        const char* call;
    } asks[] = {
        {"New token…", "Make a new token?",
         "Apps on this computer using the current token are disconnected until they read the new one.",
         "new_token"},
        {"New address…", "Give Studio a new address on Tandra Connect?",
         "Devices away from home lose the old one. Each needs to be on your network once, or pair "
         "again, to reach Studio from away.",
         "new_relay_address"},
    };
    for (const auto& ask : asks) {
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            SCOPED_TRACE(std::string(ask.button) + (answer == QMessageBox::Yes ? " yes" : " no"));
            ScriptedRemote core;
            core.state = listeningWith({{"relay", QJsonObject{{"enabled", true}, {"state", "connected"}}}});
            core.tokenAnswer = listeningWith({{"token", "tok-new"}});
            RemoteControlDialog dialog(nullptr, core.table());
            QString title;
            QString text;
            testing_support::whenModal([&](QDialog* shown) {
                auto* box = qobject_cast<QMessageBox*>(shown);
                ASSERT_NE(box, nullptr);
                title = box->windowTitle();
                text = box->text();
                box->button(answer)->click();
            });
            controlWithText<QPushButton>(dialog, QString::fromUtf8(ask.button))->click();
            EXPECT_EQ(title, QString::fromUtf8(ask.title));
            EXPECT_EQ(text, QString::fromUtf8(ask.text));
            EXPECT_EQ(core.calls, answer == QMessageBox::Yes ? QStringList{ask.call} : QStringList());
            const bool renewed = answer == QMessageBox::Yes && QString(ask.call) == "new_token";
            EXPECT_EQ(namedControl<QLineEdit>(dialog, "Token")->text(), renewed ? "tok-new" : "tok-123");
        }
    }
}

TEST(RemoteControlDialog, TheTokenIsCopiedWhileMaskedAndShownOnlyOnRequest) {
    ScriptedRemote core;
    core.state = remoteJson(listening);
    RemoteControlDialog dialog(nullptr, core.table());
    QLineEdit* token = namedControl<QLineEdit>(dialog, "Token");
    EXPECT_EQ(token->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(token->isReadOnly());
    QPushButton* copies[2] = {nullptr, nullptr};
    int found = 0;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Copy" && found < 2) {
            copies[found++] = button;
        }
    }
    ASSERT_EQ(found, 2);
    copies[0]->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "tok-123");
    namedControl<QLineEdit>(dialog, "OBS compatibility password")->setText("typed, not applied");
    copies[1]->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "typed, not applied");

    QPushButton* show = controlWithText<QPushButton>(dialog, "Show");
    show->click();
    EXPECT_EQ(token->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(show->text(), "Hide");
    show->click();
    EXPECT_EQ(token->echoMode(), QLineEdit::Password);
    EXPECT_EQ(show->text(), "Show");
    EXPECT_EQ(core.calls, QStringList());
}

TEST(RemoteControlDialog, TheStatusLinesFollowTheState) {
    const struct {
        const char* what;
        const char* state;
        QStringList lines;
        bool networkUp;
    } cases[] = {
        {"nothing known", "{}",
         {"Off", "Turn on remote control first.", "Needs devices on your network allowed first."},
         false},
        {"on but not listening", R"({"enabled": true})",
         {"Not listening",
          "Off: only apps on this computer can connect. Devices need pairing even when it's on."},
         false},
        {"listening on another port, on no network",
         R"({"enabled": true, "running": true, "port": 28712, "network_running": true, "network_port": 28810})",
         {"Listening on 127.0.0.1:28712",
          "Paired devices connect on port 28810 (encrypted). This computer isn't on a network right now.",
          "Off: paired devices reach Studio only on your network."},
         true},
        {"the network down, the relay said on",
         R"({"enabled": true, "running": true, "port": 1, "relay": {"enabled": true, "state": "connected"}})",
         {"Needs devices on your network allowed first."}, false},
        {"the relay connected with none away",
         R"({"enabled": true, "network_running": true, "address": "10.0.0.2", "network_port": 28810,
             "relay": {"enabled": true, "state": "connected", "devices": 0}})",
         {"Paired devices connect to 10.0.0.2:28810 (encrypted).",
          "Connected to Tandra Connect · end-to-end encrypted: it passes messages on and can't read them"},
         true},
        {"one away", R"({"enabled": true, "network_running": true,
             "relay": {"enabled": true, "state": "connected", "devices": 1}})",
         {"Connected to Tandra Connect · 1 device away from home now · end-to-end encrypted"}, true},
        {"three away", R"({"enabled": true, "network_running": true,
             "relay": {"enabled": true, "state": "connected", "devices": 3}})",
         {"Connected to Tandra Connect · 3 devices away from home now · end-to-end encrypted"}, true},
        {"the relay failing", R"({"enabled": true, "network_running": true,
             "relay": {"enabled": true, "state": "error", "error": "timed out"}})",
         {"Can't reach Tandra Connect right now (timed out). Studio keeps trying."}, true},
        {"the relay connecting", R"({"enabled": true, "network_running": true,
             "relay": {"enabled": true, "state": "connecting"}})",
         {"Connecting to Tandra Connect…"}, true},
        {"compatibility on the network",
         R"({"obs": {"running": true, "allow_network": true, "port": 4455}})", {"Listening on 0.0.0.0:4455"}, false},
        {"compatibility on loopback", R"({"obs": {"running": true, "port": 4456}})",
         {"Listening on 127.0.0.1:4456"}, false},
        {"compatibility failing", R"({"obs": {"running": true, "error": "port 4455 is taken"}})",
         {"port 4455 is taken"}, false},
        {"the server not started", R"({"enabled": false, "running": false, "error": "not started"})",
         {"Off", "not started"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRemote core;
        core.state = remoteJson(c.state);
        RemoteControlDialog dialog(nullptr, core.table());
        const QStringList shown = shownLabelTexts(dialog);
        for (const QString& line : c.lines) {
            EXPECT_TRUE(shown.contains(line)) << line.toStdString();
        }
        const QJsonObject relay = core.state.value("relay").toObject();
        EXPECT_EQ(controlWithText<QCheckBox>(dialog, "Also let paired devices connect away from home")->isEnabled(),
                  c.networkUp);
        EXPECT_EQ(controlWithText<QPushButton>(dialog, "Pair a device…")->isHidden(), !c.networkUp);
        EXPECT_EQ(namedControl<QComboBox>(dialog, "What the next device may do")->isEnabled(), c.networkUp);
        EXPECT_EQ(controlWithText<QPushButton>(dialog, QString::fromUtf8("New address…"))->isHidden(),
                  !(c.networkUp && relay.value("enabled").toBool()));
    }
}

const char* const threeDevices = R"([
    {"id": "phone", "name": "Phone", "connected": true, "via": ["relay", "lan"], "paired_ms": 1700000000000,
     "last_seen_ms": 1700000000000, "preset": "custom"},
    {"id": "tab", "name": "Tablet", "connected": true, "via": ["relay"], "paired_ms": null, "preset": "view"},
    {"id": "deck", "name": "Deck", "connected": false, "via": [], "paired_ms": 1700000000000,
     "last_seen_ms": null, "preset": "everything"}])";

QStringList deviceLines(const QWidget& dialog) {
    QStringList lines;
    for (const QString& text : shownLabelTexts(dialog)) {
        if (text.startsWith("Paired ") && text.contains(QString::fromUtf8(" · "))) {
            lines << text;
        }
    }
    return lines;
}

TEST(RemoteControlDialog, PairedDevicesShowHowTheyAreConnectedAndWhatTheyMayDo) {
    ScriptedRemote core;
    core.state = listeningWith({{"devices", QJsonDocument::fromJson(threeDevices).array()}});
    RemoteControlDialog dialog(nullptr, core.table());
    const QString paired = formatEpochMs(QJsonValue(1700000000000.0));
    EXPECT_EQ(deviceLines(dialog),
              QStringList({QString::fromUtf8("Paired %1 · connected at home and away").arg(paired),
                           QString::fromUtf8("Paired never · connected away from home"),
                           QString::fromUtf8("Paired %1 · last seen never").arg(paired)}));
    EXPECT_FALSE(shownLabelTexts(dialog).contains("None yet."));
    EXPECT_EQ(formatEpochMs(QJsonValue()), "never");

    QComboBox* phone = namedControl<QComboBox>(dialog, "What Phone may do");
    ASSERT_EQ(phone->count(), 5);
    EXPECT_EQ(phone->currentText(), "a custom set");
    EXPECT_EQ(namedControl<QComboBox>(dialog, "What Tablet may do")->currentText(), "only watch");
    EXPECT_EQ(namedControl<QComboBox>(dialog, "What Deck may do")->currentText(), "do everything");
    EXPECT_EQ(namedControl<QComboBox>(dialog, "What Deck may do")->count(), 4);

    // Choosing in a row's box rebuilds that very box.
    emit phone->activated(phone->findData("moderate"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(core.calls, QStringList{R"(preset phone {"preset":"moderate"})"});
    EXPECT_EQ(dialog.findChildren<QComboBox*>().size(), 4);

    // Removing asks first; No calls nothing.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString title;
        testing_support::whenModal([&](QDialog* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            EXPECT_EQ(box->text(), "It's disconnected and can't control Studio until it pairs again.");
            box->button(answer)->click();
        });
        core.calls.clear();
        QPushButton* remove = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "Remove" && button->isVisibleTo(&dialog)) {
                remove = button;
            }
        }
        ASSERT_NE(remove, nullptr);
        remove->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(title, "Remove Deck?");
        EXPECT_EQ(core.calls, answer == QMessageBox::Yes ? QStringList{"remove deck"} : QStringList());
    }
}

// Scrolling the dialog with the wheel over its boxes changes none of them, nor what the core
// keeps: not a port, not what the next device may do, not a paired device's rights.
TEST(RemoteControlDialog, TheWheelOverABoxItHasNotFocusedChangesNothing) {
    ScriptedRemote core;
    core.state = listeningWith({{"devices", QJsonDocument::fromJson(threeDevices).array()}});
    RemoteControlDialog dialog(nullptr, core.table());
    dialog.show();
    ASSERT_TRUE(testing_support::exposed(&dialog));
    QStringList tried;
    for (QWidget* box : dialog.findChildren<QWidget*>()) {
        auto* choice = qobject_cast<QComboBox*>(box);
        auto* number = qobject_cast<QAbstractSpinBox*>(box);
        if ((choice == nullptr && number == nullptr) || !box->isVisibleTo(&dialog)) {
            continue;
        }
        const auto value = [&] { return choice != nullptr ? choice->currentText() : number->text(); };
        const QString before = value();
        box->clearFocus();
        for (const int delta : {-120, -120, 120, 120, 120}) {
            testing_support::turnWheel(box, delta);
        }
        EXPECT_EQ(value(), before) << box->accessibleName().toStdString();
        EXPECT_FALSE(box->hasFocus()) << box->accessibleName().toStdString();
        tried << box->accessibleName();
    }
    for (const char* name : {"Port", "What the next device may do", "What Phone may do", "What Tablet may do",
                             "What Deck may do"}) {
        EXPECT_TRUE(tried.contains(name)) << name;
    }
    EXPECT_EQ(core.calls, QStringList());
}

// A device names itself when it pairs: its name shows as it is, never read as markup.
TEST(RemoteControlDialog, ADevicesNameShowsAsItIs) {
    const QString name = QStringLiteral("<b>Bench</b> &amp; <img src=\"rack.png\">rack");
    ScriptedRemote core;
    core.state = listeningWith(
        {{"devices", QJsonArray{QJsonObject{{"id", "bench"}, {"name", name}, {"connected", true}, {"via", QJsonArray{"lan"}}}}}});
    RemoteControlDialog dialog(nullptr, core.table());
    QLabel* shown = controlWithText<QLabel>(dialog, name);
    ASSERT_NE(shown, nullptr);
    // Just narrower than the whole name as text, it takes a second line; read as markup it would
    // fit on one.
    const QFontMetrics metrics(shown->font());
    EXPECT_GT(shown->heightForWidth(metrics.horizontalAdvance(name) - 10), metrics.height() * 3 / 2);
}

const char* const pairingOffer = R"({"code": "1234-5678", "expires_in": 300, "host": "192.168.1.5",
    "port": 28810, "fingerprint": "0123456789abcdefXYZ", "payload": "tandra-remote://pair?x=1",
    "qr": {"size": 21, "modules": "%1"}})";

QJsonObject offer() {
    return remoteJson(QString::fromLatin1(pairingOffer).arg(QString(21 * 21, QLatin1Char('1'))).toUtf8());
}

class Pairing : public ::testing::Test {
  protected:
    void SetUp() override {
        core_.state = listeningWith({{"pairing", true},
                                     {"devices", QJsonArray{QJsonObject{{"id", "a"}, {"name", "Old"}}}}});
        core_.pairingAnswer = offer();
        dialog_ = std::make_unique<RemoteControlDialog>(nullptr, core_.table());
    }

    QString detail() const {
        for (const QString& text : shownLabelTexts(*dialog_)) {
            if (text.contains("works once")) {
                return text;
            }
        }
        return {};
    }
    void addDevices(const QStringList& names) {
        QJsonArray devices = core_.state.value("devices").toArray();
        for (const QString& name : names) {
            devices.append(QJsonObject{{"id", name.toLower()}, {"name", name}});
        }
        core_.state.insert("devices", devices);
    }

    ScriptedRemote core_;
    std::unique_ptr<RemoteControlDialog> dialog_;
};

TEST_F(Pairing, ARefusedPairingShowsTheCoresSentenceOnly) {
    core_.pairingAnswer = remoteJson(R"({"error": "This computer isn't on a network right now."})");
    controlWithText<QPushButton>(*dialog_, QString::fromUtf8("Pair a device…"))->click();
    EXPECT_EQ(messageLineOf(*dialog_)->text(), "This computer isn't on a network right now.");
    EXPECT_FALSE(messageLineOf(*dialog_)->isHidden());
    EXPECT_TRUE(pairingCardOf(*dialog_)->isHidden());
    EXPECT_FALSE(pairingTimer(*dialog_)->isActive());
    EXPECT_EQ(core_.calls, QStringList{"begin_pairing"});
}

TEST_F(Pairing, TheCardCountsDownOnTheClockAndEndsWhenTheTimeIsUp) {
    dialog_->beginPairing();
    ASSERT_FALSE(pairingCardOf(*dialog_)->isHidden());
    EXPECT_TRUE(messageLineOf(*dialog_)->isHidden());
    EXPECT_TRUE(controlWithText<QPushButton>(*dialog_, QString::fromUtf8("Pair a device…"))->isHidden());
    EXPECT_FALSE(namedControl<QComboBox>(*dialog_, "What the next device may do")->isEnabled());
    EXPECT_TRUE(shownLabelTexts(*dialog_).contains("1234-5678"));
    EXPECT_EQ(dialog_->findChild<QrCodeView*>()->moduleCount(), 21);
    EXPECT_EQ(dialog_->pairingLink(), "tandra-remote://pair?x=1");
    EXPECT_EQ(detail(), QString::fromUtf8("192.168.1.5:28810 · works once, for 300 more seconds\n"
                                          "Certificate 0123456789abcdef…"));
    // 1.4 s later: 298.6 s left, shown as 298; the state's address and certificate are used.
    core_.now += 1400;
    pairingBeat(*dialog_);
    EXPECT_EQ(detail(), QString::fromUtf8("192.168.1.5:28810 · works once, for 298 more seconds\n"
                                          "Certificate ffeeddccbbaa9988…"));
    // Even while the card shows, the redraw never puts "Pair a device…" back.
    EXPECT_TRUE(controlWithText<QPushButton>(*dialog_, QString::fromUtf8("Pair a device…"))->isHidden());
    // A device removed meanwhile is no pairing.
    core_.state.insert("devices", QJsonArray());
    core_.now = 1'700'000'000'000 + 299'000;
    pairingBeat(*dialog_);
    EXPECT_EQ(detail(), QString::fromUtf8("192.168.1.5:28810 · works once, for 1 more second\n"
                                          "Certificate ffeeddccbbaa9988…"));
    // At no time left it ends without a countdown of 0.
    core_.now += 1000;
    pairingBeat(*dialog_);
    EXPECT_TRUE(pairingCardOf(*dialog_)->isHidden());
    EXPECT_FALSE(pairingTimer(*dialog_)->isActive());
    EXPECT_FALSE(controlWithText<QPushButton>(*dialog_, QString::fromUtf8("Pair a device…"))->isHidden());
    EXPECT_TRUE(namedControl<QComboBox>(*dialog_, "What the next device may do")->isEnabled());
    EXPECT_EQ(core_.calls, QStringList({"begin_pairing", "end_pairing"}));
}

TEST_F(Pairing, ANewDeviceEndsItWithTheNameOfTheLastOneAdded) {
    dialog_->beginPairing();
    addDevices({"Phone", "Tablet"});
    pairingBeat(*dialog_);
    EXPECT_TRUE(pairingCardOf(*dialog_)->isHidden());
    EXPECT_EQ(messageLineOf(*dialog_)->text(), "Paired with Tablet.");
    EXPECT_FALSE(messageLineOf(*dialog_)->isHidden());
    EXPECT_EQ(core_.calls, QStringList({"begin_pairing", "end_pairing"}));
    EXPECT_EQ(deviceLines(*dialog_).size(), 3);
}

// The name comes from the device: markup in it is shown as it is, never read.
TEST_F(Pairing, TheNewDevicesNameInTheMessageIsPlainText) {
    dialog_->beginPairing();
    addDevices({"<img src=\"rack.png\"><b>Bench</b>"});
    pairingBeat(*dialog_);
    EXPECT_EQ(messageLineOf(*dialog_)->text(), "Paired with <img src=\"rack.png\"><b>Bench</b>.");
    EXPECT_EQ(messageLineOf(*dialog_)->textFormat(), Qt::PlainText);
}

// A pairing that ends with a new device, at the default type size and three points larger: the
// dialog, which grew for the card, fits again, and the new device's line (both its lines) and the
// message under it lie wholly inside the body's view, not under its fold.
TEST_F(Pairing, TheNewDevicesLineComesIntoViewAtEveryTypeSize) {
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        SCOPED_TRACE(larger);
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        dialog_ = std::make_unique<RemoteControlDialog>(nullptr, core_.table());
        dialog_->show();
        ASSERT_TRUE(testing_support::exposed(dialog_.get()));
        dialog_->beginPairing();
        QApplication::processEvents();
        addDevices({"Phone"});
        pairingBeat(*dialog_);
        QApplication::processEvents();
        QApplication::processEvents();
        QLabel* name = controlWithText<QLabel>(*dialog_, "Phone");
        ASSERT_NE(name, nullptr);
        QWidget* line = name->parentWidget();
        QAbstractScrollArea* body = nullptr;
        for (QWidget* up = line->parentWidget(); up != nullptr && body == nullptr; up = up->parentWidget()) {
            body = qobject_cast<QAbstractScrollArea*>(up);
        }
        ASSERT_NE(body, nullptr);
        for (QWidget* shown : {line, static_cast<QWidget*>(messageLineOf(*dialog_))}) {
            const QRect inView(shown->mapTo(body->viewport(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(body->viewport()->rect().contains(inView))
                << testing_support::widgetName(shown) << " at " << inView.y() << "+" << inView.height()
                << " in a view of " << body->viewport()->height();
        }
        EXPECT_EQ(testing_support::cutOrOverlapping(*dialog_), "");
    }
    QApplication::setFont(normal);
}

TEST_F(Pairing, ThePairingWindowClosedByTheCoreEndsItOnTheNextTick) {
    dialog_->beginPairing();
    core_.state.insert("pairing", false);
    pairingBeat(*dialog_);
    EXPECT_TRUE(pairingCardOf(*dialog_)->isHidden());
    EXPECT_TRUE(messageLineOf(*dialog_)->isHidden());
    EXPECT_EQ(core_.calls, QStringList({"begin_pairing", "end_pairing"}));
}

TEST_F(Pairing, TurningTheNetworkOffEndsThePairingBeforeItIsSent) {
    dialog_->beginPairing();
    controlWithText<QCheckBox>(*dialog_, "Allow devices on my network")->click();
    EXPECT_TRUE(pairingCardOf(*dialog_)->isHidden());
    EXPECT_EQ(core_.calls,
              QStringList({"begin_pairing", "end_pairing", R"(settings {"allow_network":false})"}));
}

TEST_F(Pairing, StopAndTheDialogsEndTellTheCoreOnce) {
    dialog_->beginPairing();
    controlWithText<QPushButton>(*dialog_, "Stop pairing")->click();
    EXPECT_TRUE(pairingCardOf(*dialog_)->isHidden());
    dialog_.reset();
    EXPECT_EQ(core_.calls, QStringList({"begin_pairing", "end_pairing"}));

    ScriptedRemote closing;
    closing.state = core_.state;
    closing.pairingAnswer = offer();
    {
        RemoteControlDialog dialog(nullptr, closing.table());
        dialog.beginPairing();
    }
    EXPECT_EQ(closing.calls, QStringList({"begin_pairing", "end_pairing"}));
}

// The opener runs the dialog modally: asked to pair, it shows with the card already up (or with
// the core's refusal), and the core's pairing window closes with the dialog.
TEST_F(Pairing, TheOpenerCanShowTheDialogPairingAtOnce) {
    struct Case {
        const char* what;
        bool startPairing;
        bool refused;
        QStringList calls;
    };
    const Case cases[] = {
        {"asked to pair", true, false, {"begin_pairing", "end_pairing"}},
        {"asked to pair, refused", true, true, {"begin_pairing"}},
        {"opened plainly", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRemote core;
        core.state = core_.state;
        core.pairingAnswer =
            c.refused ? remoteJson(R"({"error": "The network certificate isn't ready."})") : offer();
        bool cardShown = false;
        QString message;
        QStringList callsWhenShown;
        testing_support::whenModal([&](QDialog* shown) {
            auto* dialog = qobject_cast<RemoteControlDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            cardShown = !pairingCardOf(*dialog)->isHidden();
            message = messageLineOf(*dialog)->isHidden() ? QString() : messageLineOf(*dialog)->text();
            callsWhenShown = core.calls;
            dialog->reject();
        });
        showRemoteControlDialog(nullptr, c.startPairing, core.table());
        EXPECT_EQ(cardShown, c.startPairing && !c.refused);
        EXPECT_EQ(message, c.refused ? "The network certificate isn't ready." : "");
        EXPECT_EQ(callsWhenShown, c.startPairing ? QStringList{"begin_pairing"} : QStringList());
        EXPECT_EQ(core.calls, c.calls);
    }
}

TEST_F(Pairing, TheLinkIsCopiedAndTheButtonSaysSoForAWhile) {
    dialog_->beginPairing();
    QPushButton* copy = controlWithText<QPushButton>(*dialog_, "Copy pairing link");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "tandra-remote://pair?x=1");
    EXPECT_EQ(copy->text(), "Copied");
    EXPECT_TRUE(testing_support::eventually([&] { return copy->text() == "Copy pairing link"; }));
}

TEST(RemoteControlDetail, CountsDownInWordsWithTheCertificatesStart) {
    const struct {
        qint64 seconds;
        const char* fingerprint;
        const char* text;
    } cases[] = {
        {300, "0123456789abcdef0123", "h:7 · works once, for 300 more seconds\nCertificate 0123456789abcdef…"},
        {1, "ab12", "h:7 · works once, for 1 more second\nCertificate ab12…"},
        {0, "", "h:7 · works once, for 0 more seconds\nCertificate …"},
        {-2, "x", "h:7 · works once, for -2 more seconds\nCertificate x…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pairingDetail("h", 7, c.seconds, c.fingerprint), QString::fromUtf8(c.text));
    }
}

// The dialog over the core's own service, its settings in a folder of the test's own: the
// loopback server switched off and on again answers the state the dialog draws, and a new token
// replaces the one shown.
TEST(RemoteControlDialogOverTheCore, SwitchesTheLoopbackServerAndRenewsTheToken) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The test environment keeps the service's listeners off for the windows' tests.
    qunsetenv("TANDRA_NO_REMOTE_SERVER");
    const QByteArray path = folder.path().toUtf8();
    core_free_string(core_remote_start(path.constData(), "1.0.0", [](void*, uint64_t, const char*) {}, nullptr));
    struct Stop {
        ~Stop() {
            core_remote_stop();
            qputenv("TANDRA_NO_REMOTE_SERVER", "1");
        }
    } stop;
    const RemoteControlCore table = remoteControlFromCore();
    RemoteControlDialog dialog(nullptr, table);
    // The running service answers "error" null.
    ASSERT_EQ(dialog.state().value("error").toString(), "") << remoteText(dialog.state()).toStdString();
    QCheckBox* on = controlWithText<QCheckBox>(dialog, "Let apps on this computer control Studio");
    if (on->isChecked()) {
        on->click();
    }
    EXPECT_FALSE(dialog.state().value("enabled").toBool());
    EXPECT_TRUE(shownLabelTexts(dialog).contains("Off"));
    on->click();
    ASSERT_TRUE(dialog.state().value("enabled").toBool());
    // The listener comes up; each look is the whole state, drawn as it comes.
    ASSERT_TRUE(testing_support::eventually([&] {
        dialog.refresh(takeCoreJson(table.settings()));
        return dialog.state().value("running").toBool();
    }));
    const int port = dialog.state().value("port").toInt();
    EXPECT_GE(port, 1024);
    EXPECT_TRUE(shownLabelTexts(dialog).contains(QStringLiteral("Listening on 127.0.0.1:%1").arg(port)));
    const QString token = dialog.state().value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(namedControl<QLineEdit>(dialog, "Token")->text(), token);

    testing_support::whenModal([](QDialog* shown) {
        qobject_cast<QMessageBox*>(shown)->button(QMessageBox::Yes)->click();
    });
    controlWithText<QPushButton>(dialog, QString::fromUtf8("New token…"))->click();
    const QString renewed = namedControl<QLineEdit>(dialog, "Token")->text();
    EXPECT_FALSE(renewed.isEmpty());
    EXPECT_NE(renewed, token);
    EXPECT_EQ(renewed, takeCoreJson(table.settings()).value("token").toString());
}

// Turning the compatibility port on with no password of one's own: the password the core made is
// shown to be given to a client; typing one's own replaces it whole, and Apply keeps what was
// typed. Opened again, the saved password is masked and typing replaces it too.
TEST(RemoteControlDialogOverTheCore, AMadePasswordIsShownAndTypingReplacesIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The service keeps its settings only when it runs.
    qunsetenv("TANDRA_NO_REMOTE_SERVER");
    const QByteArray path = folder.path().toUtf8();
    core_free_string(core_remote_start(path.constData(), "1.0.0", [](void*, uint64_t, const char*) {}, nullptr));
    const auto stop = qScopeGuard([] {
        core_remote_stop();
        qputenv("TANDRA_NO_REMOTE_SERVER", "1");
    });
    const RemoteControlCore table = remoteControlFromCore();
    const auto corePassword = [&] {
        return takeCoreJson(table.settings()).value("obs").toObject().value("password").toString();
    };
    {
        RemoteControlDialog dialog(nullptr, table);
        dialog.show();
        ASSERT_TRUE(testing_support::exposed(&dialog));
        auto* password = namedControl<QLineEdit>(dialog, "OBS compatibility password");
        ASSERT_EQ(password->text(), "");
        controlWithText<QCheckBox>(dialog, "Enable OBS WebSocket v5 compatibility")->click();
        const QString made = corePassword();
        EXPECT_EQ(made.size(), 64) << made.toStdString();
        EXPECT_EQ(password->text(), made);
        EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
        EXPECT_NE(controlWithText<QPushButton>(dialog, "Hide"), nullptr);

        password->setFocus();
        password->setCursorPosition(20);
        QTest::keyClicks(password, "mine");
        EXPECT_EQ(password->text(), "mine");
        controlWithText<QPushButton>(dialog, "Apply")->click();
        EXPECT_EQ(corePassword(), "mine");
    }
    RemoteControlDialog again(nullptr, table);
    again.show();
    ASSERT_TRUE(testing_support::exposed(&again));
    auto* password = namedControl<QLineEdit>(again, "OBS compatibility password");
    EXPECT_EQ(password->text(), "mine");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setFocus();
    password->setCursorPosition(2);
    QTest::keyClicks(password, "ours");
    EXPECT_EQ(password->text(), "ours");
    QTest::keyClicks(password, "!");
    EXPECT_EQ(password->text(), "ours!");
}

// Pairing over the core's own service with its home-network listener on: the card shows the
// offer the core really made (its code, its link and its QR matrix), and closing the card ends
// the core's pairing window. It needs this computer to have a network address.
TEST(RemoteControlDialogOverTheCore, PairingShowsTheCoresOwnOffer) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qunsetenv("TANDRA_NO_REMOTE_SERVER");
    // Set, even empty, it keeps the listener from announcing itself on the network.
    qputenv("TANDRA_NO_MDNS", "");
    const QByteArray path = folder.path().toUtf8();
    core_free_string(core_remote_start(path.constData(), "1.0.0", [](void*, uint64_t, const char*) {}, nullptr));
    struct Stop {
        ~Stop() {
            core_remote_stop();
            qputenv("TANDRA_NO_REMOTE_SERVER", "1");
            qunsetenv("TANDRA_NO_MDNS");
        }
    } stop;
    RemoteControlCore table = remoteControlFromCore();
    QJsonObject offered;
    const auto begin = table.beginPairing;
    table.beginPairing = [&offered, begin] {
        const QByteArray answer = begin();
        offered = takeCoreJson(answer);
        return answer;
    };
    RemoteControlDialog dialog(nullptr, table);
    QCheckBox* network = controlWithText<QCheckBox>(dialog, "Allow devices on my network");
    if (!network->isChecked()) {
        network->click();
    }
    ASSERT_TRUE(testing_support::eventually([&] {
        dialog.refresh(takeCoreJson(table.settings()));
        return dialog.state().value("network_port").toInt() > 0;
    })) << remoteText(dialog.state()).toStdString();

    controlWithText<QPushButton>(dialog, QString::fromUtf8("Pair a device…"))->click();
    ASSERT_FALSE(offered.contains("error")) << remoteText(offered).toStdString();
    ASSERT_FALSE(pairingCardOf(dialog)->isHidden());
    const QString code = offered.value("code").toString();
    EXPECT_EQ(code.size(), 9) << code.toStdString();
    EXPECT_TRUE(shownLabelTexts(dialog).contains(code));
    EXPECT_EQ(dialog.pairingLink(), offered.value("payload").toString());
    EXPECT_TRUE(dialog.pairingLink().contains(offered.value("host").toString()));
    const QJsonObject qr = offered.value("qr").toObject();
    const int size = qr.value("size").toInt();
    EXPECT_GE(size, 21);
    EXPECT_EQ(qr.value("modules").toString().size(), size * size);
    EXPECT_EQ(dialog.findChild<QrCodeView*>()->moduleCount(), size);
    EXPECT_TRUE(takeCoreJson(table.settings()).value("pairing").toBool());

    dialog.endPairing();
    EXPECT_TRUE(pairingCardOf(dialog)->isHidden());
    EXPECT_FALSE(takeCoreJson(table.settings()).value("pairing").toBool());
}

// Shown with paired devices at the default type size and three points larger, at the size it
// opens at, the dialog has each device's line whole (names long and short, each way of being
// connected), nothing cut or overlapping, and a pairing started opens its code and QR in view, not
// below the fold.
TEST(RemoteControlDialogSize, DeviceLinesAreWholeAndThePairingCardOpensInView) {
    QJsonArray devices = QJsonDocument::fromJson(threeDevices).array();
    devices.append(QJsonObject{{"id", "desk"},
                               {"name", "Samantha's iPad Pro 13-inch (M4) in the edit suite"},
                               {"connected", true},
                               {"via", QJsonArray{"lan"}},
                               {"paired_ms", 1700000000000.0},
                               {"preset", "moderate"}});
    // A name without a place to wrap at makes the whole list as wide as it is.
    devices.append(QJsonObject{{"id", "studio"},
                               {"name", "StudioBRollControlSurface0042BackupUnit7"},
                               {"connected", true},
                               {"via", QJsonArray{"lan"}},
                               {"paired_ms", 1700000000000.0},
                               {"preset", "moderate"}});
    devices.append(QJsonObject{{"id", "deck2"},
                               {"name", "Stream Deck XL"},
                               {"connected", true},
                               {"via", QJsonArray{"lan"}},
                               {"paired_ms", 1700000000000.0},
                               {"preset", "control"}});
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        SCOPED_TRACE(larger);
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        ScriptedRemote core;
        core.state = listeningWith({{"pairing", true}, {"devices", devices}});
        core.pairingAnswer = offer();
        RemoteControlDialog dialog(nullptr, core.table());
        dialog.show();
        ASSERT_TRUE(testing_support::exposed(&dialog));
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(deviceLines(dialog).filter("connected on your network").size(), 3);
        EXPECT_EQ(testing_support::cutOrOverlapping(dialog), "");
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&dialog) && label->text().startsWith("Paired ")) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }
        dialog.beginPairing();
        QApplication::processEvents();
        QApplication::processEvents();
        QFrame* card = pairingCardOf(dialog);
        QAbstractScrollArea* body = nullptr;
        for (QWidget* up = card->parentWidget(); up != nullptr && body == nullptr; up = up->parentWidget()) {
            body = qobject_cast<QAbstractScrollArea*>(up);
        }
        ASSERT_NE(body, nullptr);
        const QRect inView(card->mapTo(body->viewport(), QPoint(0, 0)), card->size());
        EXPECT_TRUE(body->viewport()->rect().contains(inView))
            << "card at " << inView.y() << "+" << inView.height() << " in a view of " << body->viewport()->height();
        EXPECT_EQ(testing_support::cutOrOverlapping(dialog), "");
    }
    QApplication::setFont(normal);
}

}  // namespace
}  // namespace tandra
