#pragma once
// The settings and controls of a timer source ("tandra.timer"): the time it shows now and whether
// it runs, start or pause and reset, an amount of time to add, remove or set, how it counts, where
// a countdown starts, how the time is written, the words at zero and whether it keeps running
// while the studio is closed.

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace tandra {

class CoreClient;

class TimerSection : public QWidget {
    Q_OBJECT

  public:
    TimerSection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    // Sends a starting time or words typed and not yet sent, for this section's timer.
    ~TimerSection() override;

    void refresh();
    // Sends a starting time or words typed and not yet sent.
    void flush();
    void updateReadout();
    void setProp(const QString& key, const QJsonObject& value, const QString& label);
    // The amount row's time in milliseconds (at most 10000 hours).
    qint64 amountMs() const;

    QLabel* timeLabel() const { return time_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* resetButton() const { return reset_; }
    QDoubleSpinBox* amountSpin() const { return amount_; }
    QComboBox* unitCombo() const { return unit_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* setButton() const { return set_; }
    QComboBox* modeCombo() const { return mode_; }
    QLineEdit* startsAtEdit() const { return startsAt_; }
    QComboBox* formatCombo() const { return format_; }
    QLineEdit* zeroTextEdit() const { return zeroText_; }
    QCheckBox* keepRunningCheck() const { return keepRunning_; }
    QTimer* readoutTimer() const { return readout_; }
    QToolButton* hotkeysButton() const { return hotkeys_; }
    QMenu* hotkeysMenu() const { return hotkeysMenu_; }
    // Hotkeys and a redemption for this timer, proposed as automations; refilled on opening.
    void fillHotkeyMenu();

  private:
    QJsonObject sourceRecord() const;
    QJsonObject timerStatus() const;
    void sendStartsAt();
    void sendZeroText();

    CoreClient* core_;
    QString sourceId_;
    QLabel* time_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* reset_ = nullptr;
    QDoubleSpinBox* amount_ = nullptr;
    QComboBox* unit_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* set_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLineEdit* startsAt_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* zeroText_ = nullptr;
    QCheckBox* keepRunning_ = nullptr;
    QTimer* readout_ = nullptr;
    QToolButton* hotkeys_ = nullptr;
    QMenu* hotkeysMenu_ = nullptr;
    // Typed into the edit since it last sent: sent before the section goes.
    bool startsAtTyped_ = false;
    bool zeroTextTyped_ = false;
    bool leaving_ = false;
};

}  // namespace tandra
