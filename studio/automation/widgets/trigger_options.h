#pragma once
// The options of the trigger kinds that carry their own: chat and platform activity, a destination
// changing state, recording, output health, an audio level, a picture source that stops, and a
// game or app in front. Reads the stored trigger into its rows, shows the rows of one kind and
// writes that kind's trigger back; a stored value it does not list stays chosen and is written back.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tandra {

class AutomationTriggerOptions : public QWidget {
    Q_OBJECT

  public:
    AutomationTriggerOptions(const QJsonArray& sources, const QJsonArray& destinations,
                             const QJsonObject& trigger, QWidget* parent = nullptr);
    ~AutomationTriggerOptions() override;

    void setKind(const QString& kind);
    // The running programs ("exe", "title", "game" for a game) and why the window in front can't
    // be watched here (empty when it can).
    void setApps(const QJsonArray& apps, const QString& reason);
    // Sources ("id", "name", "type_id", "owner") of which the watchable ones may be chosen.
    void setSources(const QJsonArray& sources);
    QJsonObject trigger(const QString& kind) const;
    bool isComplete(const QString& kind) const;

    static void addTriggerKinds(QComboBox* box);
    static void addAppKinds(QComboBox* box, const QString& reason);
    static bool isAppKind(const QString& kind);
    static bool isWatchableSourceType(const QString& typeId);

  signals:
    void changed();

  private:
    void syncAppRows();
    QComboBox* choices(const QList<std::pair<QString, QString>>& items, const QString& current);
    QDoubleSpinBox* number(double min, double max, const QString& suffix, double value);
    QCheckBox* check(const QString& text, bool checked);
    QLineEdit* line(const QString& text);

    QFormLayout* form_ = nullptr;
    QComboBox* activity_ = nullptr;
    QComboBox* platform_ = nullptr;
    QComboBox* role_ = nullptr;
    QComboBox* matches_ = nullptr;
    QLineEdit* text_ = nullptr;
    QDoubleSpinBox* minimum_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* reward_ = nullptr;
    QDoubleSpinBox* cooldown_ = nullptr;
    QDoubleSpinBox* userCooldown_ = nullptr;
    QCheckBox* allowOwn_ = nullptr;
    QComboBox* destination_ = nullptr;
    QComboBox* state_ = nullptr;
    QCheckBox* started_ = nullptr;
    QComboBox* metric_ = nullptr;
    QComboBox* audioSource_ = nullptr;
    QComboBox* direction_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QDoubleSpinBox* duration_ = nullptr;
    QDoubleSpinBox* hysteresis_ = nullptr;
    QCheckBox* backToNormal_ = nullptr;
    QComboBox* watched_ = nullptr;
    QDoubleSpinBox* after_ = nullptr;
    QCheckBox* frozen_ = nullptr;
    QComboBox* app_ = nullptr;
    QLineEdit* program_ = nullptr;
    QLineEdit* title_ = nullptr;
    QDoubleSpinBox* startAfter_ = nullptr;
    QDoubleSpinBox* stopAfter_ = nullptr;
    QLabel* notice_ = nullptr;
    QString pendingSource_;
    QString pendingProgram_;
};

// The saved WHIP destinations, each given an id when it had none (the setting is then rewritten).
QJsonArray savedWhipDestinations();

}  // namespace tandra
