#pragma once
// The dialog that makes or changes one picture detector: its name, the sources it watches (each
// with an optional role, in the order that wins a tie), where it looks, what it looks for (a
// picture, chosen as a file or captured from the first watched source now, or words on screen),
// how steady it is and at which scores it counts as seen and gone. It sends nothing: the caller
// reads the edited record after the dialog was accepted.
//
// A capture goes to a file of its own beside the detector's picture and takes the picture's
// name only when the dialog is saved, so a cancelled edit leaves the saved picture as it was.

#include <QColor>
#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <array>

#include "panels/detector_picture_row.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPushButton;

namespace tandra {

class CoreClient;
class ReorderList;

class DetectorEditor : public QDialog {
    Q_OBJECT

  public:
    DetectorEditor(CoreClient& core, CaptureRegionFn capture, const QJsonObject& detector,
                   QWidget* parent = nullptr);
    ~DetectorEditor() override;

    // The edited record; read after the dialog was accepted.
    QJsonObject detector() const;

    void refresh();
    void updateKindRows();
    void editRole(QListWidgetItem* item);
    void filterSources();
    void choosePicture();
    void captureNow();
    void chooseTextColor();
    void updateSwatch();

    // Where the detector's picture is kept, and where a capture waits until Save.
    QString picturePlace() const;
    QString capturePlace() const;

  private:
    void fillWatchList();
    void save();

    CoreClient& core_;
    CaptureRegionFn capture_;
    QJsonObject given_;
    QString id_;
    QLineEdit* name_ = nullptr;
    QLineEdit* search_ = nullptr;
    ReorderList* watch_ = nullptr;
    std::array<QDoubleSpinBox*, 4> region_{};
    QLabel* picture_ = nullptr;
    QString picturePath_;
    int sourceHeight_ = 1080;
    QComboBox* steadiness_ = nullptr;
    QComboBox* seenWhen_ = nullptr;
    QFormLayout* form_ = nullptr;
    QComboBox* kind_ = nullptr;
    QWidget* pictureRow_ = nullptr;
    QLineEdit* words_ = nullptr;
    QComboBox* mode_ = nullptr;
    QWidget* colorRow_ = nullptr;
    QCheckBox* onlyColor_ = nullptr;
    QPushButton* swatch_ = nullptr;
    QDoubleSpinBox* tolerance_ = nullptr;
    QColor textColor_ = Qt::white;
    QDoubleSpinBox* enter_ = nullptr;
    QDoubleSpinBox* exit_ = nullptr;
    QCheckBox* onlyShowing_ = nullptr;
    QCheckBox* mirrors_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QLabel* wordsNote_ = nullptr;
};

// The core's word reader here (0 none, 2 Tesseract with English), asked once per process: the
// question loads the reader. Tests forget the answer to ask again.
int wordsEngine();
void forgetWordsEngine();

// The capture-like source types a new detector most likely watches.
bool isScreenCaptureType(const QString& typeId);

}  // namespace tandra
