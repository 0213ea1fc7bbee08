#pragma once
// The Recording dialog: where recordings go, which canvas is recorded, the encoder (automatic or
// x264), the VOD-safe sound track, and x264's options. OK stores every value; they apply from the
// next recording, replay buffer or stream.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace tandra {

class CoreClient;
class RecordingsFolderPicker;

class RecordingSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit RecordingSettingsDialog(CoreClient& core, QWidget* parent = nullptr);

    // Stores what the dialog shows; the folder's error text, empty when it was taken.
    QString apply();

    RecordingsFolderPicker* folderPicker() const { return folder_; }
    QComboBox* canvasBox() const { return canvas_; }
    QComboBox* encoderBox() const { return encoder_; }
    QCheckBox* vodTrackBox() const { return vodTrack_; }
    QComboBox* presetBox() const { return preset_; }
    QComboBox* rateControlBox() const { return rateControl_; }
    QDoubleSpinBox* crfBox() const { return crf_; }
    QComboBox* tuneBox() const { return tune_; }
    QComboBox* profileBox() const { return profile_; }
    QSpinBox* bframesBox() const { return bframes_; }

  private:
    RecordingsFolderPicker* folder_ = nullptr;
    QComboBox* canvas_ = nullptr;
    QComboBox* encoder_ = nullptr;
    QCheckBox* vodTrack_ = nullptr;
    QComboBox* preset_ = nullptr;
    QComboBox* rateControl_ = nullptr;
    QDoubleSpinBox* crf_ = nullptr;
    QComboBox* tune_ = nullptr;
    QComboBox* profile_ = nullptr;
    QSpinBox* bframes_ = nullptr;
};

}  // namespace tandra
