#pragma once
// A layer's own show and hide transitions ("Show & hide"): for each direction an effect or a pack
// and its length, delay, ease, side and direction, sent for the layer, or for every selected
// layer in one batch, as one undoable step per change.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QSpinBox;
class QToolButton;

namespace tandra {

class CoreClient;
class TransitionSwatch;

class LayerTransitionsSection : public QWidget {
    Q_OBJECT

  public:
    struct Direction {
        bool isShow = true;
        QComboBox* effectCombo = nullptr;
        QWidget* settingsPanel = nullptr;
        QComboBox* edgeCombo = nullptr;
        QSpinBox* durationSpin = nullptr;
        QSpinBox* delaySpin = nullptr;
        QComboBox* easeCombo = nullptr;
        QCheckBox* reverseCheck = nullptr;
        QComboBox* presetCombo = nullptr;
        QWidget* paramsWidget = nullptr;
        QFormLayout* paramsForm = nullptr;
        QString paramsEffect{};
        QList<std::pair<QString, QDoubleSpinBox*>> paramEditors{};
        QCheckBox* randomSpinCheck = nullptr;
    };

    LayerTransitionsSection(CoreClient& core, const QString& layerId, QWidget* parent = nullptr);
    ~LayerTransitionsSection() override;

    void refresh();
    void setSelection(const QStringList& ids);

    const Direction& showDirection() const { return show_; }
    const Direction& hideDirection() const { return hide_; }
    QJsonObject currentTransition(bool isShow) const;
    // The name the sample card carries: what the layer shows.
    QString sampleName() const;
    QToolButton* playButton() const { return playButton_; }
    TransitionSwatch* swatch() const { return swatch_; }
    void applyTransition(bool isShow, const QJsonObject& transition, const QString& label,
                         const QString& coalesce);

  private:
    void buildDirection(Direction& direction, QWidget* host);
    void fillDirection(Direction& direction, const QJsonObject& transition);
    void showMixed(Direction& direction);
    void buildParams(Direction& direction, const QString& effect);
    void fillParams(Direction& direction, const QJsonObject& transition);
    void editParam(const Direction& direction, const QString& key, const QString& label,
                   double value);
    void setRandomSpin(const Direction& direction, bool on);
    void applyPreset(const Direction& direction, int index);
    void chooseEffect(const Direction& direction);
    void editCopy(const Direction& direction, const QString& label, const QString& coalesce,
                  const std::function<void(QJsonObject&)>& change);
    QJsonObject findItem(const QString& id) const;
    QJsonObject transitionOf(const QString& id, bool isShow) const;
    QString directionLabel(bool isShow) const;

    CoreClient* core_;
    QString layerId_;
    QStringList selection_;
    Direction show_;
    Direction hide_;
    QToolButton* playButton_ = nullptr;
    TransitionSwatch* swatch_ = nullptr;
};

}  // namespace tandra
