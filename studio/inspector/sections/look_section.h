#pragma once
// "Corners & border": the shape and radii of a layer's corners and its border (width, position,
// colours, gradients and presets), for one layer or for several selected layers at once. Every
// change leaves as one batch of "set_item_look" commands carrying each changed layer's whole look.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QSpinBox;
class QToolButton;

namespace tandra {

class CoreClient;
class SwatchRow;

class LookSection : public QWidget {
    Q_OBJECT

  public:
    using LookEdit = std::function<QJsonObject(const QString& itemId, QJsonObject look)>;
    using BorderEdit = std::function<void(QJsonObject& border)>;

    LookSection(CoreClient& core, const QString& itemId, QWidget* parent = nullptr);
    ~LookSection() override;

    void refresh();
    void setSelection(const QStringList& ids);

    // The layer's look in the last snapshot; empty when the layer or its look is missing.
    QJsonObject itemLook(const QString& itemId) const;
    // Sets the primary layer's look; the other layers take what changed on it.
    void commit(const QJsonObject& look, const QString& label, const QString& key);
    void editLooks(const LookEdit& edit, const QString& label, const QString& key);
    // Changes the border of each layer that has one.
    void editBorder(const BorderEdit& edit, const QString& label, const QString& key);

    // What tests reach.
    QList<QToolButton*> shapeButtons() const { return shapeButtons_; }
    QSpinBox* radiusSpin() const { return radiusSpin_; }
    QToolButton* linkButton() const { return linkButton_; }
    QWidget* cornersBox() const { return cornersBox_; }
    QSpinBox* cornerSpin(int i) const { return cornerSpins_.at(i); }
    QCheckBox* borderCheck() const { return borderCheck_; }
    QWidget* borderBox() const { return borderBox_; }
    QSpinBox* widthSpin() const { return widthSpin_; }
    QComboBox* positionCombo() const { return positionCombo_; }
    SwatchRow* swatches() const { return swatches_; }
    QToolButton* addColorButton() const { return addColorButton_; }
    QToolButton* saveGradientButton() const { return saveGradientButton_; }
    QToolButton* gradientButton() const { return gradientButton_; }
    QAction* applyPresetAction() const { return applyPresetAction_; }
    QAction* savePresetAction() const { return savePresetAction_; }
    QComboBox* styleCombo() const { return styleCombo_; }
    QWidget* tubeBox() const { return tubeBox_; }
    QSpinBox* coreSpin() const { return coreSpin_; }
    QDoubleSpinBox* thicknessSpin() const { return thicknessSpin_; }
    QCheckBox* twinCheck() const { return twinCheck_; }
    QCheckBox* flickerOnCheck() const { return flickerOnCheck_; }
    QComboBox* idleFlickerCombo() const { return idleFlickerCombo_; }
    QSpinBox* glowSpin() const { return glowSpin_; }
    QComboBox* motionCombo() const { return motionCombo_; }
    QDoubleSpinBox* speedSpin() const { return speedSpin_; }
    QCheckBox* followSoundCheck() const { return followSoundCheck_; }
    QWidget* soundBox() const { return soundBox_; }
    QComboBox* followCombo() const { return followCombo_; }
    QSpinBox* amountSpin() const { return amountSpin_; }
    QSpinBox* capSpin() const { return capSpin_; }
    QSpinBox* riseSpin() const { return riseSpin_; }
    QSpinBox* fallSpin() const { return fallSpin_; }
    QSpinBox* floorSpin() const { return floorSpin_; }
    QSpinBox* silenceSpin() const { return silenceSpin_; }
    QSpinBox* ambientSpin() const { return ambientSpin_; }
    QComboBox* ambientFromCombo() const { return ambientFromCombo_; }

  private:
    void build();
    // The tube, glow, sound, ambient and motion rows of the border form, and their refresh.
    void buildGlowRows(QFormLayout* form);
    void refreshGlow(const QList<QJsonObject>& borders, const QJsonObject& reference);
    void fillFollowSources(const QJsonObject& audio);
    void fillAmbientSources(const QString& storedId);
    QStringList editedLayers() const;
    void fillColors(const QJsonArray& colors);
    void changeColor(int index);
    void addColor();
    void saveGradient();
    void applyGradient();
    void applyPreset();
    void savePreset();

    CoreClient& core_;
    QString itemId_;
    QStringList selection_;
    QList<QToolButton*> shapeButtons_;
    QSpinBox* radiusSpin_ = nullptr;
    QToolButton* linkButton_ = nullptr;
    QWidget* cornersBox_ = nullptr;
    std::array<QSpinBox*, 4> cornerSpins_{};
    QCheckBox* borderCheck_ = nullptr;
    QWidget* borderBox_ = nullptr;
    QSpinBox* widthSpin_ = nullptr;
    SwatchRow* swatches_ = nullptr;
    QToolButton* saveGradientButton_ = nullptr;
    QToolButton* gradientButton_ = nullptr;
    QAction* applyPresetAction_ = nullptr;
    QAction* savePresetAction_ = nullptr;
    QToolButton* addColorButton_ = nullptr;
    QComboBox* positionCombo_ = nullptr;
    QComboBox* styleCombo_ = nullptr;
    QWidget* tubeBox_ = nullptr;
    QSpinBox* coreSpin_ = nullptr;
    QDoubleSpinBox* thicknessSpin_ = nullptr;
    QCheckBox* twinCheck_ = nullptr;
    QCheckBox* flickerOnCheck_ = nullptr;
    QComboBox* idleFlickerCombo_ = nullptr;
    QSpinBox* glowSpin_ = nullptr;
    QComboBox* motionCombo_ = nullptr;
    QDoubleSpinBox* speedSpin_ = nullptr;
    QCheckBox* followSoundCheck_ = nullptr;
    QWidget* soundBox_ = nullptr;
    QComboBox* followCombo_ = nullptr;
    QSpinBox* amountSpin_ = nullptr;
    QSpinBox* capSpin_ = nullptr;
    QSpinBox* riseSpin_ = nullptr;
    QSpinBox* fallSpin_ = nullptr;
    QSpinBox* floorSpin_ = nullptr;
    QSpinBox* silenceSpin_ = nullptr;
    QSpinBox* ambientSpin_ = nullptr;
    QComboBox* ambientFromCombo_ = nullptr;
};

}  // namespace tandra
