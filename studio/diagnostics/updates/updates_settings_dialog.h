#pragma once
// Where the user sees which version runs and what the updater last found, checks by hand,
// chooses the update channel and turns automatic checks on or off. It keeps no update state:
// it shows the update controller's status and hands every choice to the controller.

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tandra {

class UpdateController;

struct ChannelOption {
    QString id;
    QString label;
    bool enabled = true;
    QString tooltip;
};

// Stable and Beta, and Internal when the account may use it.
QList<ChannelOption> channelOptions(bool internalAllowed);
// The note under the channel list for the stored channel.
QString channelNoteText(const QString& storedChannel, bool internalAllowed);

class UpdatesSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    UpdatesSettingsDialog(UpdateController* controller, QWidget* parent);

    void refreshChannels();
    void showStatus(const QJsonObject& status);
    // One height fit on the event loop, however many ask for it in one pass.
    void scheduleFit();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fit();

    UpdateController* controller_;
    QLabel* versionLabel_;
    QLabel* statusLabel_;
    QPushButton* checkNowButton_;
    QComboBox* channelBox_;
    QLabel* noteLabel_;
    QCheckBox* automaticBox_;
    QLabel* lastCheckedLabel_;
    bool fitPending_ = false;
};

}  // namespace tandra
