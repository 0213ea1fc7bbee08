#pragma once
// Where the user sends the program over the network as an NDI® sender: the switch, the sender's
// name, the sound it carries, a second sender (the Studio mode preview or one scene) with its
// name, and how many receivers are connected. The dialog keeps its choices in the settings store;
// whoever starts the output reads them through `outputSettings`. It is handed a switch (on or
// off: empty text on success, else the sentence for the user) and the output's live status; it
// asks the runtime's status itself (without an NDI runtime the switch is off and the install
// sentence shows).

#include <QDialog>
#include <QJsonObject>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace tandra {

class CoreClient;
class HomeNetworkPrompt;

// The NDI notice every NDI view carries: the trademark and a link to the vendor.
QString ndiTrademarkNotice();
// The core's NDI runtime: {"available", "version", "path"} when loaded, else {"message",
// "install_url", ...}.
QJsonObject ndiRuntimeFromCore();

class NdiOutputDialog : public QDialog {
    Q_OBJECT

  public:
    using Switch = std::function<QString(bool on)>;
    using Status = std::function<QJsonObject()>;
    using RuntimeStatus = std::function<QJsonObject()>;

    // `core` lists the scenes (may be null: none); empty callbacks switch successfully and
    // report no output.
    NdiOutputDialog(const CoreClient* core, Switch switchOutput, Status status, QWidget* parent = nullptr,
                    RuntimeStatus runtime = ndiRuntimeFromCore);

    // {"name", "audio", "extra", "extra_name", and "extra_scene" when one is stored}.
    static QJsonObject outputSettings();
    static void rememberOutputOn(bool on);
    static bool outputWasOn();
    // At program start: output that was on as the studio last ran is switched on again with the
    // settings stored now. The switch's refusal, else empty (also when output was off); the
    // remembered state is left to the switch, so a refused start is tried again next time.
    static QString bringOutputBack(const Switch& switchOutput);

    // Stores the fields and choices as they are now.
    void save();
    // Follows the live output: the switch, the status line and the firewall hint.
    void refreshStatus();
    // The user turned the switch: stores, then switches, and puts it back when refused.
    void switchOutput(bool on);

    HomeNetworkPrompt* prompt() const { return prompt_; }

  private:
    QString extraChoice() const;

    Switch switch_;
    Status status_;
    QCheckBox* send_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* sound_ = nullptr;
    QComboBox* extra_ = nullptr;
    QLineEdit* extraName_ = nullptr;
    QLabel* restartNote_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QLabel* firewallHint_ = nullptr;
    HomeNetworkPrompt* prompt_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace tandra
