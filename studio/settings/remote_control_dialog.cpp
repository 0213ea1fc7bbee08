#include "settings/remote_control_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "settings/given_secret_field.h"
#include "settings/qr_code_view.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

constexpr int remoteDefaultPort = 28710;
constexpr int obsDefaultPort = 4455;

QString presetText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QLabel* remoteSection(const QString& text) {
    auto* label = new QLabel(text.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    return label;
}

QLabel* remoteMuted(const QString& text = QString()) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Muted"));
    label->setWordWrap(true);
    return label;
}

int remoteInt(const QJsonObject& object, const char* key, int fallback) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

bool remoteBool(const QJsonObject& object, const char* key, bool fallback = false) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

QString remoteText(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

QJsonArray remoteDevices(const QJsonObject& state) {
    return state.value(QStringLiteral("devices")).toArray();
}

QByteArray remoteCompact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}


// The dialog at a width (its layout's minimum when larger) and the height its content asks for
// there, within the screen.
void fitRemoteDialog(QDialog* dialog, int width) {
    dialog->ensurePolished();
    // The body's size follows what it holds (a card just shown, longer lines), which its layout
    // item would otherwise keep from before.
    for (QScrollArea* body : dialog->findChildren<QScrollArea*>()) {
        if (QWidget* content = body->widget(); content != nullptr && content->layout() != nullptr) {
            content->layout()->activate();
        }
        body->updateGeometry();
    }
    if (QLayout* layout = dialog->layout()) {
        layout->activate();
        width = std::max(width, layout->minimumSize().width());
    }
    int height = dialog->hasHeightForWidth() ? dialog->heightForWidth(width) : -1;
    if (height <= 0) {
        height = dialog->sizeHint().height();
    }
    if (const QScreen* screen = dialog->screen()) {
        height = std::min(height, screen->availableGeometry().height() - 80);
    }
    dialog->resize(width, std::max(height, dialog->minimumSizeHint().height()));
}

// The scrolling body around the content: it asks for the content's whole height, and scrolls
// when given less. It never scrolls sideways, so it is always as wide as the content's minimum
// beside the scroll bar that a scrolling content brings: a content wider than the view is cut
// at the right. The wheel scrolls it past the boxes (a paired device's rights among them)
// rather than changing one it passes over.
class RemoteBody : public QScrollArea {
  public:
    explicit RemoteBody(QWidget* content) {
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        wheelguard::install(this);
    }
    QSize sizeHint() const override {
        QWidget* content = widget();
        const QSize hint = content->sizeHint();
        const int width = std::max(hint.width(), viewport()->width());
        const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : hint.height();
        return {hint.width() + scrollBarRoom(), std::max(height, hint.height())};
    }
    QSize minimumSizeHint() const override {
        return {widget()->minimumSizeHint().width() + scrollBarRoom(), 160};
    }

  private:
    int scrollBarRoom() const {
        return verticalScrollBar()->sizeHint().width();
    }
};

void clearRemoteRows(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            clearRemoteRows(inner);
        }
        if (QWidget* widget = item->widget()) {
            // The row's box or button may be the sender whose handler led here.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

QString deviceConnectionLine(const QJsonObject& device) {
    const QJsonArray via = device.value(QStringLiteral("via")).toArray();
    const bool relay = via.contains(QStringLiteral("relay"));
    if (relay && via.size() > 1) {
        return RemoteControlDialog::tr("connected at home and away");
    }
    if (relay) {
        return RemoteControlDialog::tr("connected away from home");
    }
    if (via.isEmpty()) {
        return RemoteControlDialog::tr("last seen %1")
            .arg(formatEpochMs(device.value(QStringLiteral("last_seen_ms"))));
    }
    return RemoteControlDialog::tr("connected on your network");
}

QString relayStatusLine(bool networkUp, const QJsonObject& relay) {
    if (!networkUp) {
        return RemoteControlDialog::tr("Needs devices on your network allowed first.");
    }
    if (!remoteBool(relay, "enabled")) {
        return RemoteControlDialog::tr("Off: paired devices reach Studio only on your network.");
    }
    const QString state = remoteText(relay, "state");
    if (state == QLatin1String("connected")) {
        const int devices = remoteInt(relay, "devices", 0);
        if (devices < 1) {
            return RemoteControlDialog::tr("Connected to Tandra Connect · end-to-end encrypted: it "
                                           "passes messages on and can't read them");
        }
        if (devices == 1) {
            return RemoteControlDialog::tr(
                "Connected to Tandra Connect · 1 device away from home now · end-to-end encrypted");
        }
        return RemoteControlDialog::tr(
                   "Connected to Tandra Connect · %1 devices away from home now · end-to-end encrypted")
            .arg(devices);
    }
    if (state == QLatin1String("error")) {
        return RemoteControlDialog::tr("Can't reach Tandra Connect right now (%1). Studio keeps trying.")
            .arg(remoteText(relay, "error"));
    }
    return RemoteControlDialog::tr("Connecting to Tandra Connect…");
}

QString networkStatusLine(bool on, const QJsonObject& state) {
    if (!on) {
        return RemoteControlDialog::tr("Turn on remote control first.");
    }
    if (!remoteBool(state, "network_running")) {
        return RemoteControlDialog::tr(
            "Off: only apps on this computer can connect. Devices need pairing even when it's on.");
    }
    const QString address = remoteText(state, "address");
    const int port = remoteInt(state, "network_port", 0);
    if (address.isEmpty()) {
        return RemoteControlDialog::tr("Paired devices connect on port %1 (encrypted). This computer "
                                       "isn't on a network right now.")
            .arg(port);
    }
    return RemoteControlDialog::tr("Paired devices connect to %1:%2 (encrypted).").arg(address).arg(port);
}

qint64 remoteNow(const RemoteControlCore& core) {
    return core.nowMs ? core.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

RemoteControlCore remoteControlFromCore() {
    return {
        .settings = [] { return takeCoreString(core_remote_control_settings_json()); },
        .setSettings =
            [](const QByteArray& partial) {
                return takeCoreString(core_set_remote_control_settings(partial.constData()));
            },
        .beginPairing = [] { return takeCoreString(core_remote_pair_begin()); },
        .endPairing = [] { core_remote_pair_cancel(); },
        .newToken = [] { return takeCoreString(core_remote_new_token()); },
        .newRelayAddress = [] { return takeCoreString(core_remote_new_relay_address()); },
        .removeDevice =
            [](const QByteArray& device) {
                return takeCoreString(core_remote_device_remove(device.constData()));
            },
        .setDevicePreset =
            [](const QByteArray& device, const QByteArray& change) {
                return takeCoreString(core_remote_device_access(device.constData(), change.constData()));
            },
    };
}

QJsonObject takeCoreJson(const QByteArray& answer) {
    return QJsonDocument::fromJson(answer.isEmpty() ? QByteArrayLiteral("{}") : answer).object();
}

const QList<QPair<QString, QString>>& permissionPresets() {
    static const QList<QPair<QString, QString>> presets{
        {QStringLiteral("full"), presetText(QT_TRANSLATE_NOOP("QObject", "do everything"))},
        {QStringLiteral("control"), presetText(QT_TRANSLATE_NOOP("QObject", "control the show"))},
        {QStringLiteral("moderate"), presetText(QT_TRANSLATE_NOOP("QObject", "moderate chat"))},
        {QStringLiteral("view"), presetText(QT_TRANSLATE_NOOP("QObject", "only watch"))},
    };
    return presets;
}

void fillPresetCombo(QComboBox* box, const QString& current) {
    const QSignalBlocker blocker(box);
    box->clear();
    for (const auto& [id, label] : permissionPresets()) {
        box->addItem(label, id);
    }
    if (current == QLatin1String("custom")) {
        box->addItem(presetText(QT_TRANSLATE_NOOP("QObject", "a custom set")), QStringLiteral("custom"));
    }
    const int found = box->findData(current);
    box->setCurrentIndex(found >= 0 ? found : 0);
}

QString formatEpochMs(const QJsonValue& ms) {
    if (!ms.isDouble()) {
        return presetText(QT_TRANSLATE_NOOP("QObject", "never"));
    }
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(qint64(ms.toDouble())), QLocale::ShortFormat);
}

QString pairingDetail(const QString& address, int port, qint64 seconds, const QString& fingerprint) {
    const QString countdown = seconds == 1
                                  ? RemoteControlDialog::tr("works once, for 1 more second")
                                  : RemoteControlDialog::tr("works once, for %1 more seconds").arg(seconds);
    return RemoteControlDialog::tr("%1:%2 · %3").arg(address).arg(port).arg(countdown) +
           RemoteControlDialog::tr("\nCertificate %1").arg(fingerprint.left(16) + QStringLiteral("…"));
}

RemoteControlDialog::RemoteControlDialog(QWidget* parent, RemoteControlCore core)
    : QDialog(parent), core_(std::move(core)) {
    setWindowTitle(tr("Remote control"));
    build();
    pairingTimer_ = new QTimer(this);
    pairingTimer_->setInterval(1000);
    connect(pairingTimer_, &QTimer::timeout, this, &RemoteControlDialog::pairingTick);
    refresh(takeCoreJson(core_.settings ? core_.settings() : QByteArray()));
}

void showRemoteControlDialog(QWidget* parent, bool startPairing, RemoteControlCore core) {
    RemoteControlDialog dialog(parent, std::move(core));
    if (startPairing) {
        dialog.beginPairing();
    }
    dialog.exec();
}

RemoteControlDialog::~RemoteControlDialog() {
    if (pairing() && core_.endPairing) {
        core_.endPairing();
    }
}

bool RemoteControlDialog::pairing() const {
    return !pairingCard_->isHidden();
}

void RemoteControlDialog::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    outer->setSpacing(12);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("DialogContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    outer->addWidget(new RemoteBody(content), 1);
    auto* doneRow = new QHBoxLayout;
    doneRow->addStretch();
    auto* done = new QPushButton(tr("Done"));
    done->setDefault(true);
    doneRow->addWidget(done);
    outer->addLayout(doneRow);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    auto* title = new QLabel(tr("Remote control"));
    title->setObjectName(QStringLiteral("AppTitle"));
    QFont titleFont = title->font();
    const int titleSize = ThemeManager::instance().number(QStringLiteral("font.size.title"));
    if (titleSize > 0) {
        titleFont.setPixelSize(titleSize);
    }
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(remoteMuted(
        tr("Stream Deck, Touch Portal, Tandra Remote and your own scripts control Studio through "
           "this. Apps on this computer find it by themselves; each one still needs the token below.")));

    // This computer.
    column->addWidget(remoteSection(tr("This computer")));
    enabled_ = new QCheckBox(tr("Let apps on this computer control Studio"));
    column->addWidget(enabled_);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(tr("Port")));
    port_ = new QSpinBox;
    port_->setRange(1024, 65535);
    port_->setAccessibleName(tr("Port"));
    port_->setToolTip(tr("If it's taken, Studio uses the next free one and tells apps where it went."));
    portRow->addWidget(port_);
    portStatus_ = remoteMuted();
    portRow->addWidget(portStatus_, 1);
    column->addLayout(portRow);
    auto* tokenRow = new QHBoxLayout;
    tokenRow->addWidget(new QLabel(tr("Token")));
    token_ = new QLineEdit;
    token_->setReadOnly(true);
    token_->setEchoMode(QLineEdit::Password);
    token_->setAccessibleName(tr("Token"));
    tokenRow->addWidget(token_, 1);
    tokenShow_ = new QPushButton(tr("Show"));
    tokenShow_->setCheckable(true);
    tokenRow->addWidget(tokenShow_);
    auto* tokenCopy = new QPushButton(tr("Copy"));
    tokenRow->addWidget(tokenCopy);
    auto* newToken = new QPushButton(tr("New token…"));
    newToken->setToolTip(tr("Apps using the current token are disconnected and need the new one."));
    tokenRow->addWidget(newToken);
    column->addLayout(tokenRow);

    // OBS WebSocket compatibility.
    column->addWidget(remoteSection(tr("OBS WebSocket compatibility")));
    obsEnabled_ = new QCheckBox(tr("Enable OBS WebSocket v5 compatibility"));
    column->addWidget(obsEnabled_);
    auto* obsRow = new QHBoxLayout;
    obsRow->addWidget(new QLabel(tr("Port")));
    obsPort_ = new QSpinBox;
    obsPort_->setRange(1024, 65535);
    obsPort_->setAccessibleName(tr("OBS compatibility port"));
    obsRow->addWidget(obsPort_);
    obsRow->addWidget(new QLabel(tr("Password")));
    obsPassword_ = new GivenSecretField;
    obsPassword_->setEchoMode(QLineEdit::Password);
    obsPassword_->setAccessibleName(tr("OBS compatibility password"));
    obsRow->addWidget(obsPassword_, 1);
    obsShow_ = new QPushButton(tr("Show"));
    obsShow_->setCheckable(true);
    obsRow->addWidget(obsShow_);
    auto* obsCopy = new QPushButton(tr("Copy"));
    obsRow->addWidget(obsCopy);
    auto* obsApply = new QPushButton(tr("Apply"));
    obsRow->addWidget(obsApply);
    column->addLayout(obsRow);
    obsAuth_ = new QCheckBox(tr("Require an OBS compatibility password"));
    column->addWidget(obsAuth_);
    obsNetwork_ = new QCheckBox(tr("Allow OBS clients from other devices"));
    column->addWidget(obsNetwork_);
    column->addWidget(remoteMuted(
        tr("Use the same port and password as your OBS plugins. Network connections require a "
           "password and are unencrypted; use a trusted network. The port stays fixed if another "
           "app is using it.")));
    obsStatus_ = remoteMuted();
    column->addWidget(obsStatus_);

    // Devices on the network and away.
    column->addWidget(remoteSection(tr("Devices on your network")));
    network_ = new QCheckBox(tr("Allow devices on my network"));
    column->addWidget(network_);
    networkStatus_ = remoteMuted();
    column->addWidget(networkStatus_);
    relay_ = new QCheckBox(tr("Also let paired devices connect away from home"));
    relay_->setToolTip(tr("Through Tandra Connect. It passes the messages on and can't read them: "
                          "they're encrypted between the device and this computer."));
    column->addWidget(relay_);
    auto* relayRow = new QHBoxLayout;
    relayStatus_ = remoteMuted();
    relayRow->addWidget(relayStatus_, 1);
    newAddress_ = new QPushButton(tr("New address…"));
    newAddress_->setToolTip(tr("Devices away from home need to be on your network once (or pair "
                               "again) before they can reach Studio from away again."));
    relayRow->addWidget(newAddress_, 0, Qt::AlignTop);
    column->addLayout(relayRow);
    auto* pairRow = new QHBoxLayout;
    pair_ = new QPushButton(tr("Pair a device…"));
    pair_->setProperty("variant", QStringLiteral("primary"));
    pairRow->addWidget(pair_);
    pairRow->addWidget(new QLabel(tr("It may")));
    pairPreset_ = new QComboBox;
    pairPreset_->setAccessibleName(tr("What the next device may do"));
    pairRow->addWidget(pairPreset_);
    pairRow->addStretch();
    column->addLayout(pairRow);

    // The pairing card.
    pairingCard_ = new QFrame;
    pairingCard_->setObjectName(QStringLiteral("PairingCard"));
    auto* card = new QHBoxLayout(pairingCard_);
    qr_ = new QrCodeView;
    qr_->setFixedSize(180, 180);
    card->addWidget(qr_);
    auto* cardColumn = new QVBoxLayout;
    auto* instruction = new QLabel(tr("Scan this with Tandra Remote. On the same network, you can "
                                      "also pick this Studio in the app and type the code:"));
    instruction->setWordWrap(true);
    cardColumn->addWidget(instruction);
    code_ = new QLabel;
    QFont codeFont = code_->font();
    codeFont.setPixelSize(28);
    codeFont.setWeight(QFont::DemiBold);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    code_->setFont(codeFont);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardColumn->addWidget(code_);
    detail_ = remoteMuted();
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardColumn->addWidget(detail_);
    auto* cardButtons = new QHBoxLayout;
    copyLink_ = new QPushButton(tr("Copy pairing link"));
    copyLink_->setToolTip(tr("Send this link to your phone (a note, a message to yourself), then "
                             "choose Paste a pairing link in Tandra Remote. It works once."));
    cardButtons->addWidget(copyLink_);
    auto* stop = new QPushButton(tr("Stop pairing"));
    cardButtons->addWidget(stop);
    cardButtons->addStretch();
    cardColumn->addLayout(cardButtons);
    cardColumn->addStretch();
    card->addLayout(cardColumn, 1);
    pairingCard_->hide();
    column->addWidget(pairingCard_);

    // Paired devices.
    column->addWidget(remoteSection(tr("Paired devices")));
    devices_ = new QWidget;
    deviceRows_ = new QVBoxLayout(devices_);
    deviceRows_->setContentsMargins(0, 0, 0, 0);
    deviceRows_->setSpacing(6);
    column->addWidget(devices_);
    noDevices_ = remoteMuted(tr("None yet."));
    column->addWidget(noDevices_);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("Caption"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);  // it can hold a device's name, which the device chose
    message_->hide();
    column->addWidget(message_);
    column->addStretch();

    // What the user's changes send.
    connect(enabled_, &QCheckBox::toggled, this,
            [this](bool on) { sendSettings({{QStringLiteral("enabled"), on}}); });
    connect(port_, &QSpinBox::editingFinished, this, [this] {
        if (port_->value() != remoteInt(state_, "preferred_port", 0)) {
            sendSettings({{QStringLiteral("port"), port_->value()}});
        }
    });
    const auto showToggle = [](QLineEdit* field, QPushButton* button) {
        return [field, button](bool on) {
            field->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
            button->setText(on ? tr("Hide") : tr("Show"));
        };
    };
    connect(tokenShow_, &QPushButton::toggled, this, showToggle(token_, tokenShow_));
    connect(tokenCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(remoteText(state_, "token")); });
    connect(newToken, &QPushButton::clicked, this, [this] {
        confirmThen(tr("Make a new token?"),
                    tr("Apps on this computer using the current token are disconnected until they "
                       "read the new one."),
                    core_.newToken);
    });
    connect(obsEnabled_, &QCheckBox::toggled, this, [this](bool on) { obsPatch(true, on); });
    connect(obsAuth_, &QCheckBox::toggled, this, [this](bool on) {
        sendSettings({{QStringLiteral("obs"), QJsonObject{{QStringLiteral("auth_required"), on}}}});
    });
    connect(obsNetwork_, &QCheckBox::toggled, this, [this](bool on) {
        sendSettings({{QStringLiteral("obs"), QJsonObject{{QStringLiteral("allow_network"), on}}}});
    });
    connect(obsShow_, &QPushButton::toggled, this, showToggle(obsPassword_, obsShow_));
    connect(obsCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(obsPassword_->text()); });
    connect(obsApply, &QPushButton::clicked, this, [this] { obsPatch(false, true); });
    connect(network_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            endPairing();
        }
        sendSettings({{QStringLiteral("allow_network"), on}});
    });
    connect(relay_, &QCheckBox::toggled, this,
            [this](bool on) { sendSettings({{QStringLiteral("relay"), on}}); });
    connect(newAddress_, &QPushButton::clicked, this, [this] {
        confirmThen(tr("Give Studio a new address on Tandra Connect?"),
                    tr("Devices away from home lose the old one. Each needs to be on your network "
                       "once, or pair again, to reach Studio from away."),
                    core_.newRelayAddress);
    });
    connect(pairPreset_, &QComboBox::activated, this, [this](int index) {
        sendSettings({{QStringLiteral("pair_preset"), pairPreset_->itemData(index).toString()}});
    });
    connect(pair_, &QPushButton::clicked, this, &RemoteControlDialog::beginPairing);
    connect(copyLink_, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(pairingLink_);
        copyLink_->setText(tr("Copied"));
        QTimer::singleShot(1500, copyLink_, [button = copyLink_] { button->setText(tr("Copy pairing link")); });
    });
    connect(stop, &QPushButton::clicked, this, &RemoteControlDialog::endPairing);
}

void RemoteControlDialog::obsPatch(bool withEnabled, bool on) {
    QJsonObject obs;
    if (withEnabled) {
        obs.insert(QStringLiteral("enabled"), on);
    }
    if (on) {
        obs.insert(QStringLiteral("port"), obsPort_->value());
        if (!obsPassword_->text().isEmpty()) {
            obs.insert(QStringLiteral("password"), obsPassword_->text());
        }
    }
    // Turned on without a password, the port gets one the core makes: shown, for the user to give
    // to a client.
    revealMadePassword_ = withEnabled && on && obsPassword_->text().isEmpty();
    sendSettings({{QStringLiteral("obs"), obs}});
    revealMadePassword_ = false;
}

void RemoteControlDialog::confirmThen(const QString& title, const QString& text,
                                      const std::function<QByteArray()>& call) {
    if (QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    refresh(takeCoreJson(call ? call() : QByteArray()));
}

void RemoteControlDialog::sendSettings(const QJsonObject& partial) {
    refresh(takeCoreJson(core_.setSettings ? core_.setSettings(remoteCompact(partial)) : QByteArray()));
}

void RemoteControlDialog::refresh(const QJsonObject& state) {
    state_ = state;
    const QSignalBlocker enabledBlock(enabled_);
    const QSignalBlocker portBlock(port_);
    const QSignalBlocker networkBlock(network_);
    const QSignalBlocker relayBlock(relay_);
    const QJsonObject obs = state.value(QStringLiteral("obs")).toObject();
    const QSignalBlocker obsEnabledBlock(obsEnabled_);
    const QSignalBlocker obsNetworkBlock(obsNetwork_);
    const QSignalBlocker obsAuthBlock(obsAuth_);

    obsEnabled_->setChecked(remoteBool(obs, "enabled"));
    obsNetwork_->setChecked(remoteBool(obs, "allow_network"));
    obsAuth_->setChecked(remoteBool(obs, "auth_required", true));
    if (!obsPort_->hasFocus()) {
        obsPort_->setValue(remoteInt(obs, "port", obsDefaultPort));
    }
    if (!obsPassword_->hasFocus()) {
        const QString password = remoteText(obs, "password");
        if (revealMadePassword_ && !password.isEmpty()) {
            obsShow_->setChecked(true);
        }
        obsPassword_->setGivenText(password);
    }
    if (!remoteText(obs, "error").isEmpty()) {
        obsStatus_->setText(remoteText(obs, "error"));
    } else if (remoteBool(obs, "running")) {
        obsStatus_->setText(tr("Listening on %1:%2")
                                .arg(obsNetwork_->isChecked() ? QStringLiteral("0.0.0.0")
                                                              : QStringLiteral("127.0.0.1"))
                                .arg(remoteInt(obs, "port", 0)));
    } else {
        obsStatus_->setText(tr("Off"));
    }

    const bool on = remoteBool(state, "enabled");
    enabled_->setChecked(on);
    port_->setValue(remoteInt(state, "preferred_port", remoteDefaultPort));
    port_->setEnabled(on);
    if (remoteBool(state, "running")) {
        portStatus_->setText(tr("Listening on 127.0.0.1:%1").arg(remoteInt(state, "port", 0)));
    } else {
        portStatus_->setText(on ? tr("Not listening") : tr("Off"));
    }

    const QString token = remoteText(state, "token");
    if (token_->text() != token) {
        token_->setText(token);
        token_->setCursorPosition(0);
    }

    network_->setChecked(remoteBool(state, "allow_network"));
    network_->setEnabled(on);
    networkStatus_->setText(networkStatusLine(on, state));

    const bool networkUp = on && remoteBool(state, "network_running");
    const QJsonObject relay = state.value(QStringLiteral("relay")).toObject();
    relay_->setChecked(remoteBool(relay, "enabled"));
    relay_->setEnabled(networkUp);
    newAddress_->setVisible(networkUp && remoteBool(relay, "enabled"));
    relayStatus_->setText(relayStatusLine(networkUp, relay));

    fillPresetCombo(pairPreset_, remoteText(state, "pair_preset"));
    pair_->setVisible(networkUp && !pairing());
    pairPreset_->setEnabled(networkUp && !pairing());

    if (!remoteText(state, "error").isEmpty()) {
        message_->setText(remoteText(state, "error"));
        message_->show();
    }
    refreshDevices(state);
}

void RemoteControlDialog::refreshDevices(const QJsonObject& state) {
    clearRemoteRows(deviceRows_);
    const QJsonArray devices = remoteDevices(state);
    noDevices_->setVisible(devices.isEmpty());
    if (int(devices.size()) != devicesListed_) {
        devicesListed_ = int(devices.size());
        QTimer::singleShot(0, this, &RemoteControlDialog::refit);
    }
    for (const QJsonValue& entry : devices) {
        const QJsonObject device = entry.toObject();
        const QString name = remoteText(device, "name");
        const QByteArray id = remoteText(device, "id").toUtf8();
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const bool connected = remoteBool(device, "connected");
        auto* status = new QLabel(connected ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB"));
        status->setAlignment(Qt::AlignTop);
        const QString statusText = connected ? tr("Connected now") : tr("Not connected");
        status->setToolTip(statusText);
        status->setAccessibleName(statusText);
        line->addWidget(status, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        // A name is the device's own: shown as it is, wrapped when it is long.
        auto* nameLine = new QLabel(name);
        nameLine->setTextFormat(Qt::PlainText);
        nameLine->setWordWrap(true);
        texts->addWidget(nameLine);
        texts->addWidget(remoteMuted(tr("Paired %1 · %2")
                                        .arg(formatEpochMs(device.value(QStringLiteral("paired_ms"))),
                                             deviceConnectionLine(device))));
        line->addLayout(texts, 1);
        auto* preset = new QComboBox;
        preset->setAccessibleName(tr("What %1 may do").arg(name));
        preset->setToolTip(tr("Changes at once, even while it's connected."));
        fillPresetCombo(preset, remoteText(device, "preset"));
        line->addWidget(preset);
        auto* remove = new QPushButton(tr("Remove"));
        remove->setToolTip(tr("Its token stops working at once; it has to pair again."));
        line->addWidget(remove);
        deviceRows_->addWidget(row);

        connect(preset, &QComboBox::activated, this, [this, id, preset](int index) {
            const QByteArray change =
                remoteCompact({{QStringLiteral("preset"), preset->itemData(index).toString()}});
            refresh(takeCoreJson(core_.setDevicePreset ? core_.setDevicePreset(id, change) : QByteArray()));
        });
        connect(remove, &QPushButton::clicked, this, [this, id, name] {
            QMessageBox box(QMessageBox::Question, tr("Remove %1?").arg(name),
                            tr("It's disconnected and can't control Studio until it pairs again."),
                            QMessageBox::Yes | QMessageBox::No, this);
            if (box.exec() != QMessageBox::Yes) {
                return;
            }
            refresh(takeCoreJson(core_.removeDevice ? core_.removeDevice(id) : QByteArray()));
        });
    }
}

void RemoteControlDialog::beginPairing() {
    const QJsonObject answer = takeCoreJson(core_.beginPairing ? core_.beginPairing() : QByteArray());
    if (answer.contains(QStringLiteral("error"))) {
        message_->setText(remoteText(answer, "error"));
        message_->show();
        return;
    }
    message_->hide();
    const QJsonObject qr = answer.value(QStringLiteral("qr")).toObject();
    qr_->setModules(remoteInt(qr, "size", 0), remoteText(qr, "modules"));
    code_->setText(remoteText(answer, "code"));
    pairingLink_ = remoteText(answer, "payload");
    const int expiresIn = remoteInt(answer, "expires_in", 0);
    expiryMs_ = qint64(expiresIn) * 1000 + remoteNow(core_);
    detail_->setText(pairingDetail(remoteText(answer, "host"), remoteInt(answer, "port", 0), expiresIn,
                                   remoteText(answer, "fingerprint")));
    devicesAtPairing_ = int(remoteDevices(state_).size());
    pairingCard_->show();
    pair_->hide();
    pairPreset_->setEnabled(false);
    pairingTimer_->start();
    refit();
    // Where the dialog can't grow for it (a short screen, a large type), the body scrolls to the
    // code and the QR once they are laid out.
    QTimer::singleShot(0, this, [this] {
        if (auto* body = findChild<QScrollArea*>(); body != nullptr && !pairingCard_->isHidden()) {
            body->ensureWidgetVisible(pairingCard_, 0, 0);
        }
    });
}

void RemoteControlDialog::pairingTick() {
    const qint64 remaining = (expiryMs_ - remoteNow(core_)) / 1000;
    const QJsonObject state = takeCoreJson(core_.settings ? core_.settings() : QByteArray());
    const QJsonArray devices = remoteDevices(state);
    const bool paired = devicesAtPairing_ >= 0 && int(devices.size()) > devicesAtPairing_;
    if (paired) {
        const QString name = remoteText(devices.last().toObject(), "name");
        endPairing();
        message_->setText(tr("Paired with %1.").arg(name));
        message_->show();
    } else if (remaining <= 0 || !remoteBool(state, "pairing")) {
        endPairing();
    } else {
        detail_->setText(pairingDetail(remoteText(state, "address"), remoteInt(state, "network_port", 0),
                                       remaining, remoteText(state, "fingerprint")));
    }
    refresh(state);
    if (paired) {
        showNewDevice();
    }
}

void RemoteControlDialog::showNewDevice() {
    // The new device is the last one listed, its row the last one just made.
    QLayoutItem* last = deviceRows_->count() > 0 ? deviceRows_->itemAt(deviceRows_->count() - 1) : nullptr;
    const QPointer<QWidget> row = last != nullptr ? last->widget() : nullptr;
    // Once the row is laid out: the dialog fits its content again with the row counted (the card
    // that went took its height with it), and where it can't grow for the row the body scrolls
    // to it and to the message below it.
    QTimer::singleShot(0, this, [this, row] {
        if (row == nullptr) {
            return;
        }
        deviceRows_->activate();
        refit();
        if (auto* body = findChild<QScrollArea*>()) {
            // The body sizes its content and its scroll range now rather than on its next turn,
            // so that it can scroll as far as the row.
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(body, &relayout);
            body->ensureWidgetVisible(message_, 0, 0);
            body->ensureWidgetVisible(row, 0, 0);
        }
    });
}

void RemoteControlDialog::endPairing() {
    pairingTimer_->stop();
    devicesAtPairing_ = -1;
    if (pairing()) {
        if (core_.endPairing) {
            core_.endPairing();
        }
        pairingCard_->hide();
    }
    const bool networkRunning = remoteBool(state_, "network_running");
    pair_->setVisible(networkRunning);
    pairPreset_->setEnabled(networkRunning);
    refit();
}

void RemoteControlDialog::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        fitRemoteDialog(this, 620);
    }
    QDialog::showEvent(event);
}

void RemoteControlDialog::refit() {
    if (shownOnce_) {
        fitRemoteDialog(this, width());
    }
}

}  // namespace tandra
