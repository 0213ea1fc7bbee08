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

class QAction;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QMenu;
class QToolButton;

namespace tandra {

class CoreClient;
class ElidedToolButton;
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

    // Chat themes: the Theme row lists the built-in ones and the user's own; applying one writes
    // its look and its name in one step.
    void reloadThemes();
    void applyTheme(const QString& name, const QJsonObject& props);
    QJsonObject currentLook() const;
    void saveAsTheme();
    void saveThemeNamed(const QString& name);
    void importTheme();
    void importThemeFile(const QString& path);
    void exportLook();
    bool exportLookTo(const QString& path, const QString& name);
    void deleteTheme();

    // Alerts: which support shows, the sound and picture of each kind, what each kind says, and
    // sample events.
    QWidget* alertFileRow(const QString& key);
    void fillAlertKindMenu(QMenu* menu, const QString& key);
    void chooseAlertFile(const QString& key, const QString& kind, const QString& kindLabel);
    void setAlertFile(const QString& key, const QString& path, const QString& kind);
    void setAlertSound(const QString& path, const QString& kind);
    void editEventTexts();
    void sendTestAlert(const QString& kind);
    void simulateChat(unsigned seconds, float perSecond);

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
    QComboBox* themeCombo() const { return theme_; }
    QAction* deleteThemeAction() const { return deleteTheme_; }
    QToolButton* lookButton(const QString& key) const { return looks_.value(key); }
    PresetSpinBox* minSupportSpin() const { return minSupport_; }
    QDoubleSpinBox* pictureHeightSpin() const { return pictureHeight_; }
    ElidedToolButton* alertFileButton(const QString& key) const;
    QToolButton* alertClearButton(const QString& key) const;
    QMenu* alertKindMenu(const QString& key) const;
    QToolButton* alertWordsButton() const { return alertWords_; }
    QToolButton* testButton() const { return test_; }

  private:
    QJsonObject values() const;
    QToolButton* colorButton(const QString& key, const QString& label, const QColor& fallback);
    void showSwatch(QToolButton* button, const QColor& colour);
    void sendSize();
    QDoubleSpinBox* pixelSpinBox(double minimum, double maximum);
    void buildThemeRows();
    void refreshThemeRows();
    void buildAlertRows();
    QWidget* buildTestRow();
    void refreshAlertRows();
    QJsonObject sourceRecord() const;

    struct AlertRow {
        ElidedToolButton* file = nullptr;
        QToolButton* clear = nullptr;
        QMenu* kinds = nullptr;
    };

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
    QComboBox* theme_ = nullptr;
    QAction* deleteTheme_ = nullptr;
    QButtonGroup* lookGroup_ = nullptr;
    QHash<QString, QToolButton*> looks_;
    PresetSpinBox* minSupport_ = nullptr;
    QDoubleSpinBox* pictureHeight_ = nullptr;
    QHash<QString, AlertRow> alertRows_;
    QToolButton* alertWords_ = nullptr;
    QToolButton* test_ = nullptr;
};

}  // namespace tandra
