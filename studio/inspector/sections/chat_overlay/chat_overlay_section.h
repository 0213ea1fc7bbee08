#pragma once
// The settings of a chat overlay source ("tandra.chat"): its box, font, weight and text size,
// colours, corners and spacing, order and alignment, fading, entrance, message count, emotes,
// badges, what it shows, name colours and the platforms whose chat it takes. Lengths show in
// pixels and are stored as fractions of the main canvas's reference height.

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QToolButton;

namespace tandra {

class CoreClient;
class FontPicker;
class PresetSpinBox;
class WrapCheckBox;

class ChatOverlaySection : public QWidget {
    Q_OBJECT

  public:
    ChatOverlaySection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~ChatOverlaySection() override;

    void refresh();
    double referenceHeight() const;
    void setProp(const QString& key, const QJsonObject& value, const QString& label,
                 const QString& coalesce);
    void chooseRoleColor(const QString& key, const QString& role);
    void resetRoleColor(const QString& key, const QString& role);
    void sendHiddenPlatforms();

    // What tests reach.
    QDoubleSpinBox* boxWidth() const { return width_; }
    QDoubleSpinBox* boxHeight() const { return height_; }
    FontPicker* fontPicker() const { return font_; }
    QComboBox* weightCombo() const { return weight_; }
    QDoubleSpinBox* textSize() const { return textSize_; }
    QToolButton* textColorButton() const { return textColor_; }
    QToolButton* bubbleColorButton() const { return bubbleColor_; }
    QDoubleSpinBox* radiusSpin() const { return radius_; }
    QDoubleSpinBox* gapSpin() const { return gap_; }
    QComboBox* orderCombo() const { return order_; }
    QComboBox* alignCombo() const { return align_; }
    PresetSpinBox* fadeSpin() const { return fade_; }
    QComboBox* entranceCombo() const { return entrance_; }
    PresetSpinBox* countSpin() const { return count_; }
    QComboBox* emoteCombo() const { return emotes_; }
    QComboBox* badgesCombo() const { return badges_; }
    WrapCheckBox* showSwitch(const QString& key) const { return switches_.value(key); }
    WrapCheckBox* platform(const QString& key) const { return platforms_.value(key); }
    QToolButton* roleButton(const QString& key) const { return roles_.value(key); }

  private:
    QJsonObject values() const;
    QToolButton* colorButton(const QString& key, const QString& label, const QColor& fallback);
    void showSwatch(QToolButton* button, const QColor& colour);
    void sendSize();
    QDoubleSpinBox* pixelSpinBox(double minimum, double maximum);

    CoreClient* core_;
    QString sourceId_;
    QFormLayout* form_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    FontPicker* font_ = nullptr;
    QComboBox* weight_ = nullptr;
    QDoubleSpinBox* textSize_ = nullptr;
    QToolButton* textColor_ = nullptr;
    QToolButton* bubbleColor_ = nullptr;
    QDoubleSpinBox* radius_ = nullptr;
    QDoubleSpinBox* gap_ = nullptr;
    QComboBox* order_ = nullptr;
    QComboBox* align_ = nullptr;
    PresetSpinBox* fade_ = nullptr;
    QComboBox* entrance_ = nullptr;
    PresetSpinBox* count_ = nullptr;
    QComboBox* emotes_ = nullptr;
    QComboBox* badges_ = nullptr;
    QHash<QString, WrapCheckBox*> switches_;
    QHash<QString, WrapCheckBox*> platforms_;
    QHash<QString, QToolButton*> roles_;
};

}  // namespace tandra
