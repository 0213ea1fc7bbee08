#pragma once
// Where the user sets up remote control: the loopback server apps on this computer use (port,
// token), the OBS WebSocket compatible server, devices on the home network and away through
// Tandra Connect, pairing a new device and the paired devices. The dialog keeps no settings of
// its own: every answer of the core is the whole remote-control state, and the dialog redraws
// itself from it; every change the user makes is sent at once as a partial settings object.
//
// It reaches the core through a table of functions, so that a test can play the core.

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QVBoxLayout;

namespace tandra {

class GivenSecretField;
class QrCodeView;

// The core's remote-control entries. Each answers the core's text (already released), empty
// for none; an empty member answers nothing.
struct RemoteControlCore {
    std::function<QByteArray()> settings{};
    std::function<QByteArray(const QByteArray& partial)> setSettings{};
    std::function<QByteArray()> beginPairing{};
    std::function<void()> endPairing{};
    std::function<QByteArray()> newToken{};
    std::function<QByteArray()> newRelayAddress{};
    std::function<QByteArray(const QByteArray& device)> removeDevice{};
    std::function<QByteArray(const QByteArray& device, const QByteArray& change)> setDevicePreset{};
    // Milliseconds since 1970; empty reads the system clock.
    std::function<qint64()> nowMs{};
};

// The table over the core library's own entries.
RemoteControlCore remoteControlFromCore();

// A core answer as an object: empty text reads as "{}", anything not an object as {}.
QJsonObject takeCoreJson(const QByteArray& answer);

// The permission presets a paired device may get, in the order shown: (id, label).
const QList<QPair<QString, QString>>& permissionPresets();
// Fills the box with the presets (and "a custom set" for "custom") and selects `current`, else
// the first entry; sends no signal.
void fillPresetCombo(QComboBox* box, const QString& current);
// The local date and time in the locale's short form, "never" for a null or missing time.
QString formatEpochMs(const QJsonValue& ms);
// "%1:%2 · works once, for N more seconds\nCertificate <first 16>…".
QString pairingDetail(const QString& address, int port, qint64 seconds, const QString& fingerprint);

// Runs the dialog modally over `parent` and destroys it once it closes; with `startPairing` it
// opens with a pairing already asked for (its card, or the core's refusal, shows at once).
void showRemoteControlDialog(QWidget* parent, bool startPairing = false,
                             RemoteControlCore core = remoteControlFromCore());

class RemoteControlDialog : public QDialog {
    Q_OBJECT

  public:
    explicit RemoteControlDialog(QWidget* parent = nullptr, RemoteControlCore core = remoteControlFromCore());
    ~RemoteControlDialog() override;

    // Redraws the whole dialog from a state object, which it keeps.
    void refresh(const QJsonObject& state);
    // Sends a partial settings object and redraws from the answer.
    void sendSettings(const QJsonObject& partial);
    // Asks the core for a pairing window and shows its card (or the core's refusal).
    void beginPairing();
    // Closes the pairing card, telling the core while it shows.
    void endPairing();
    // Fits the height to the content again, once the dialog has been shown.
    void refit();

    const QJsonObject& state() const { return state_; }
    bool pairing() const;
    // The pairing link the card copies.
    QString pairingLink() const { return pairingLink_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void refreshDevices(const QJsonObject& state);
    void pairingTick();
    // Brings the row of the device just paired into view.
    void showNewDevice();
    void obsPatch(bool withEnabled, bool on);
    void confirmThen(const QString& title, const QString& text,
                     const std::function<QByteArray()>& call);

    RemoteControlCore core_;
    QJsonObject state_;

    QCheckBox* enabled_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLabel* portStatus_ = nullptr;
    QLineEdit* token_ = nullptr;
    QPushButton* tokenShow_ = nullptr;
    QCheckBox* obsEnabled_ = nullptr;
    QSpinBox* obsPort_ = nullptr;
    GivenSecretField* obsPassword_ = nullptr;
    QPushButton* obsShow_ = nullptr;
    QCheckBox* obsAuth_ = nullptr;
    QCheckBox* obsNetwork_ = nullptr;
    QLabel* obsStatus_ = nullptr;
    QCheckBox* network_ = nullptr;
    QLabel* networkStatus_ = nullptr;
    QCheckBox* relay_ = nullptr;
    QLabel* relayStatus_ = nullptr;
    QPushButton* newAddress_ = nullptr;
    QPushButton* pair_ = nullptr;
    QComboBox* pairPreset_ = nullptr;
    QFrame* pairingCard_ = nullptr;
    QrCodeView* qr_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* copyLink_ = nullptr;
    QWidget* devices_ = nullptr;
    QVBoxLayout* deviceRows_ = nullptr;
    QLabel* noDevices_ = nullptr;
    QLabel* message_ = nullptr;

    QString pairingLink_;
    qint64 expiryMs_ = 0;
    int devicesAtPairing_ = -1;
    int devicesListed_ = -1;
    QTimer* pairingTimer_ = nullptr;
    bool shownOnce_ = false;
    // While turning the compatibility port on asks the core to make its password.
    bool revealMadePassword_ = false;
};

}  // namespace tandra
