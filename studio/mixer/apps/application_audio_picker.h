#pragma once
// The form that decides which applications' sound a capture takes: one application, or every
// application but some; with the capture's status line and a button that looks for running
// applications again. It never talks to the core: the host's callbacks store the rule.

#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <functional>

#include "mixer/apps/application_lists.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace tandra {

class ApplicationAudioPopup;

// {"application": {"t": "opaque", "v": identity}}: the typed property value of the choice.
QJsonObject applicationAudioValue(const QJsonObject& identity);

class ApplicationAudioPicker : public QWidget {
    Q_OBJECT

  public:
    ApplicationAudioPicker(ApplicationSources sources, const QIcon& refreshIcon,
                           const QIcon& appIcon, const QIcon& searchIcon,
                           QWidget* parent = nullptr);

    void setIdentity(const QJsonObject& identity);
    void setSource(const QString& sourceId, std::function<void(const QJsonObject&)> onSelected);
    void setRule(const QString& mode, const QJsonArray& apps);
    void setOnRuleChanged(std::function<void(const QString&, const QJsonArray&)> onRuleChanged);
    void hideModeRow();
    void hideStatusRow();
    void setStatus(const QJsonObject& status);
    void openPicker();

    QString mode() const { return mode_; }
    QJsonArray apps() const { return apps_; }
    QPushButton* chooserButton() const { return chooser_; }
    QToolButton* lookAgainButton() const { return lookAgain_; }
    QComboBox* modeCombo() const { return modeCombo_; }
    QLabel* statusLabel() const { return status_; }

  signals:
    void selected(QJsonObject identity);
    void ruleChanged(QString mode, QJsonArray apps);
    void openSettings();
    void windowOpened(ApplicationAudioPopup* window);

  private:
    void lookAgain();
    void takeRunningList();
    void updateChooser();
    void updateStatus();
    void chooseMode(int index);

    ApplicationSources sources_;
    QJsonObject identity_;
    QJsonObject statusObject_;
    QJsonArray runningEntries_;
    bool haveRunningList_ = false;
    bool lookingAgain_ = false;
    QString runningError_;
    QString sourceId_;
    std::function<void(const QJsonObject&)> onSelected_;
    std::function<void(const QString&, const QJsonArray&)> onRuleChanged_;
    QString mode_ = QStringLiteral("one");
    QJsonArray apps_;
    QFormLayout* form_ = nullptr;
    QComboBox* modeCombo_ = nullptr;
    QPushButton* chooser_ = nullptr;
    QToolButton* lookAgain_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* settings_ = nullptr;
    QIcon appIcon_;
    QIcon searchIcon_;
};

}  // namespace tandra
