#pragma once
// The two modal dialogs that edit a transition's own settings in place: a stinger's video,
// transition point, track matte and sound, and how the layers take turns in a layer-by-layer
// transition. Each changes the object only when the user accepted a usable result; neither
// talks to the core: the caller sends the edited object.

#include <QDialog>
#include <QJsonObject>

#include "preview/transitions/transition_settings.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tandra {

bool stingerDialog(QWidget* parent, QJsonObject& transition);
bool layerByLayerDialog(QWidget* parent, QJsonObject& transition);

// Row builders both dialogs use; what they return belongs to the form it is added to.
QWidget* unitRow(QSpinBox* spin, const QString& unit);
QWidget* browseRow(QWidget* dialog, QLineEdit* edit, const QString& caption);
QLabel* noteLabel(const QString& text);

class StingerDialog : public QDialog {
    Q_OBJECT

  public:
    StingerDialog(const QJsonObject& transition, QWidget* parent = nullptr);

    // The settings as the controls hold them now.
    StingerSettings collect() const;

    QLineEdit* nameEdit() const { return nameEdit_; }
    QLineEdit* pathEdit() const { return pathEdit_; }
    QSpinBox* pointBox() const { return pointBox_; }
    QComboBox* unitBox() const { return unitBox_; }
    QLabel* pointNote() const { return pointNote_; }
    QCheckBox* keepBox() const { return keepBox_; }
    QCheckBox* matteBox() const { return matteBox_; }
    QComboBox* layoutBox() const { return layoutBox_; }
    QLineEdit* matteEdit() const { return matteEdit_; }
    QCheckBox* invertBox() const { return invertBox_; }
    QComboBox* soundBox() const { return soundBox_; }
    QCheckBox* monitorBox() const { return monitorBox_; }
    QPushButton* okButton() const;
    bool keepRowShown() const;
    bool matteFileRowShown() const;

  private:
    void sync();

    QFormLayout* form_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* pathEdit_ = nullptr;
    QSpinBox* pointBox_ = nullptr;
    QComboBox* unitBox_ = nullptr;
    QLabel* pointNote_ = nullptr;
    QCheckBox* keepBox_ = nullptr;
    QCheckBox* matteBox_ = nullptr;
    QComboBox* layoutBox_ = nullptr;
    QLineEdit* matteEdit_ = nullptr;
    QWidget* matteRow_ = nullptr;
    QCheckBox* invertBox_ = nullptr;
    QComboBox* soundBox_ = nullptr;
    QCheckBox* monitorBox_ = nullptr;
};

class LayerByLayerDialog : public QDialog {
    Q_OBJECT

  public:
    LayerByLayerDialog(const QJsonObject& transition, QWidget* parent = nullptr);

    // Writes the controls into the object; a field at its default is removed.
    void writeInto(QJsonObject& transition) const;

    QSpinBox* staggerBox() const { return staggerBox_; }
    QComboBox* orderBox() const { return orderBox_; }
    QSpinBox* overlapBox() const { return overlapBox_; }
    QSpinBox* fallbackBox() const { return fallbackBox_; }
    QCheckBox* glideBox() const { return glideBox_; }
    QCheckBox* nestedBox() const { return nestedBox_; }

  private:
    QSpinBox* staggerBox_ = nullptr;
    QComboBox* orderBox_ = nullptr;
    QSpinBox* overlapBox_ = nullptr;
    QSpinBox* fallbackBox_ = nullptr;
    QCheckBox* glideBox_ = nullptr;
    QCheckBox* nestedBox_ = nullptr;
};

}  // namespace tandra
