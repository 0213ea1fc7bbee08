#pragma once
// The settings of a text source ("tandra.text") beside the inspector's own rows for its words and
// font: variables put into the words, a preview of the words filled in, a box the words wrap in,
// a reveal that writes them in, and the dot-matrix (LED sign) look.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tandra {

class CoreClient;

class TextSection : public QWidget {
    Q_OBJECT

  public:
    // `editor`: the inspector's box of the words, where variables go; may be null or vanish.
    TextSection(CoreClient& core, const QString& sourceId, QPlainTextEdit* editor,
                QWidget* parent = nullptr);
    // A number typed into a box and not yet taken goes out for this section's text.
    ~TextSection() override;

    void refresh();
    // Each box takes the number typed into it and not yet taken, and sends it as its edit does.
    void flush();
    void setProp(const QString& key, const QJsonObject& value, const QString& label,
                 const QString& coalesce = {});
    void clearProp(const QString& key, const QString& label);
    // The pixels a stored length of 1 shows as: the main canvas's reference height.
    double referenceHeight() const;

    QToolButton* variablesButton() const { return variables_; }
    QMenu* variablesMenu() const { return menu_; }
    QLabel* caption() const { return caption_; }
    QCheckBox* wrapCheck() const { return wrap_; }
    QDoubleSpinBox* boxWidth() const { return width_; }
    QDoubleSpinBox* boxHeight() const { return height_; }
    QCheckBox* fitCheck() const { return fit_; }
    QDoubleSpinBox* smallestBox() const { return smallest_; }
    QSpinBox* linesBox() const { return lines_; }
    QComboBox* verticalCombo() const { return vertical_; }
    QComboBox* revealCombo() const { return reveal_; }
    QDoubleSpinBox* speedBox() const { return speed_; }
    QDoubleSpinBox* delayBox() const { return delay_; }
    QComboBox* playsWhenCombo() const { return playsWhen_; }
    QCheckBox* cursorCheck() const { return cursor_; }
    QCheckBox* ledCheck() const { return led_; }
    QComboBox* letteringCombo() const { return lettering_; }
    QDoubleSpinBox* pitchBox() const { return pitch_; }
    QDoubleSpinBox* dotBox() const { return dot_; }
    QDoubleSpinBox* ghostBox() const { return ghost_; }
    QDoubleSpinBox* glowBox() const { return glow_; }
    QDoubleSpinBox* reachBox() const { return reach_; }
    QComboBox* lampColorCombo() const { return lampColor_; }
    QPushButton* lampColorButton() const { return lampButton_; }
    // Whether the row of `field` shows in its form.
    bool rowShown(QWidget* field) const;

  private:
    void build();
    void connectEdits();
    QJsonObject sourceRecord() const;
    void fillVariableMenu(QMenu* menu);
    void insertVariable(const QString& token);
    void wrapInBox(bool on);
    void resizeBox();
    void chooseReveal();
    void chooseLettering();
    void chooseLampColor();
    void pickLampColor();
    QColor lampColour(const QJsonObject& record) const;
    void refreshBox(const QJsonObject& record, double height);
    void refreshReveal(const QJsonObject& record);
    void refreshLamps(const QJsonObject& record, double height);

    CoreClient* core_;
    QString sourceId_;
    QPointer<QPlainTextEdit> editor_;
    QToolButton* variables_ = nullptr;
    QMenu* menu_ = nullptr;
    QLabel* caption_ = nullptr;
    QFormLayout* boxForm_ = nullptr;
    QCheckBox* wrap_ = nullptr;
    QWidget* boxRow_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QCheckBox* fit_ = nullptr;
    QDoubleSpinBox* smallest_ = nullptr;
    QSpinBox* lines_ = nullptr;
    QComboBox* vertical_ = nullptr;
    QFormLayout* revealForm_ = nullptr;
    QComboBox* reveal_ = nullptr;
    QDoubleSpinBox* speed_ = nullptr;
    QDoubleSpinBox* delay_ = nullptr;
    QComboBox* playsWhen_ = nullptr;
    QCheckBox* cursor_ = nullptr;
    QFormLayout* lampForm_ = nullptr;
    QCheckBox* led_ = nullptr;
    QComboBox* lettering_ = nullptr;
    QDoubleSpinBox* pitch_ = nullptr;
    QDoubleSpinBox* dot_ = nullptr;
    QDoubleSpinBox* ghost_ = nullptr;
    QDoubleSpinBox* glow_ = nullptr;
    QDoubleSpinBox* reach_ = nullptr;
    QWidget* lampRow_ = nullptr;
    QComboBox* lampColor_ = nullptr;
    QPushButton* lampButton_ = nullptr;
    QList<QAbstractSpinBox*> numberBoxes_;
    bool leaving_ = false;
};

}  // namespace tandra
