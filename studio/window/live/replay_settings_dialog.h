#pragma once
// The Replay buffer dialog: which canvas the buffer keeps, how many seconds, the memory that
// takes when full (asked of the core 150 ms after the last change), and whether OBS-compatible
// apps may start it. The length and canvas apply at the next start.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimer;
struct TandraRenderer;

namespace tandra {

class CoreClient;

// "Main (landscape)" = "main", "Vertical (portrait)" = "vertical", "Both (two files)" = "both",
// set to the value stored under the key (the first entry when none matches).
QComboBox* canvasChoiceBox(const QString& settingsKey);

class ReplaySettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // The renderer as it is when the dialog opens; null without the GPU preview.
    ReplaySettingsDialog(CoreClient& core, TandraRenderer* renderer, QWidget* parent = nullptr);

    // Fills the Memory row from the core's estimate for the dialog's values.
    void refreshEstimate();
    // Stores the length and canvas; sends the apps' permission when it changed.
    void apply();

    QComboBox* canvasBox() const { return canvas_; }
    QSpinBox* secondsBox() const { return seconds_; }
    QLabel* memoryLabel() const { return memory_; }
    QCheckBox* appsBox() const { return apps_; }

  private:
    CoreClient& core_;
    TandraRenderer* renderer_ = nullptr;
    QComboBox* canvas_ = nullptr;
    QSpinBox* seconds_ = nullptr;
    QLabel* memory_ = nullptr;
    QCheckBox* apps_ = nullptr;
    QTimer* estimateTimer_ = nullptr;
};

}  // namespace tandra
