#pragma once
// The stream delay: the Stream delay dialog of the settings menu ("stream/delay_on",
// "stream/delay_secs"), the delay a new stream starts with, its duration texts, and the question
// of how a delayed stream ends.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QMessageBox;
class QSpinBox;

namespace tandra {

// The delay a stream started now gets: "stream/delay_secs" (default 60, held to 1-600) while
// "stream/delay_on" is true, else 0.
int streamDelaySecs();

class StreamDelayDialog : public QDialog {
    Q_OBJECT

  public:
    // `live`: the studio streams now, and the dialog says a new delay waits for the next start.
    explicit StreamDelayDialog(bool live, QWidget* parent = nullptr);

    // "%1 s" below a minute, "%1 min" for whole minutes, else "%1 min %2 s".
    static QString durationText(int seconds);
    // "End the stream?" for a stream `delaySecs` behind: 0 "Stop after the delay", 1 "Stop now",
    // 2 anything else.
    static int askStopWhen(int delaySecs, QWidget* parent);
    // The same question built and not yet asked (the caller owns it), for a caller that shows it
    // its own way: its buttons "StopAfterDelay" (the default), "StopNow" and Cancel.
    static QMessageBox* stopWhenQuestion(int delaySecs, QWidget* parent);

    // Stores the two settings (the next stream starts with them).
    void apply();

    QCheckBox* onBox() const { return on_; }
    QSpinBox* secondsBox() const { return seconds_; }
    // The delay beside the field, as a duration.
    QLabel* durationLabel() const { return duration_; }

  private:
    QCheckBox* on_ = nullptr;
    QSpinBox* seconds_ = nullptr;
    QLabel* duration_ = nullptr;
};

}  // namespace tandra
