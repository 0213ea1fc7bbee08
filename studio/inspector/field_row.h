#pragma once
// The control of one described form row: it shows the row's value, refreshes quietly from a newer
// description (signals blocked, so a refresh never sends) and hands each user change to the
// form's hooks. A change is compared with the value stored now, never with what the control
// showed when it was built.

#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>

#include "inspector/form_field.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace tandra {

class FontPicker;


struct FieldRowHooks {
    // A settled edit: one undo step (continuous rows send it under their coalescing key).
    std::function<void(const FormField&, const QJsonValue& shown)> commit;
    // A step of a drag or of a colour being picked.
    std::function<void(const FormField&, const QJsonValue& shown)> live;
    // A keystroke in a text box, and the box losing focus.
    std::function<void(const FormField&, const QString& text)> typed;
    std::function<void()> left;
    // A choice row's list is about to open: the list may be asked for again first.
    std::function<void()> opening;
};

class FieldRow : public QObject {
    Q_OBJECT

  public:
    // The control is made as a child of `host`, which also parents the row's dialogs.
    FieldRow(const FormField& field, FieldRowHooks hooks, QWidget* host);

    QWidget* widget() const { return widget_; }
    const FormField& field() const { return field_; }
    // Shows the newer description's value without sending; a text the user is typing in stays.
    void refresh(const FormField& now);
    // A choice row takes the newer description's entries as well (a list asked for again).
    void refill(const FormField& now);

    QPlainTextEdit* textBox() const;
    QLineEdit* lineBox() const;
    QComboBox* choiceBox() const;
    FontPicker* fontPicker() const;
    QDoubleSpinBox* numberBox() const;
    QSlider* slider() const;
    QCheckBox* toggle() const;
    QPushButton* swatch() const;
    QColorDialog* colorDialog() const;
    QButtonGroup* buttons() const;
    // A file row's name label, its Choose button and its open dialog.
    QLabel* fileLabel() const;
    QPushButton* chooseButton() const;
    QFileDialog* fileDialog() const;
    // A media file row's "Playlist…" button.
    QPushButton* playlistButton() const;
    // A file row's button that shows the file in the file manager.
    QAbstractButton* revealButton() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build(QWidget* host);
    void show();
    void pickColour();
    void chooseFile();
    void choosePlaylist();
    void addRevealButton(QWidget* row, QHBoxLayout* layout);
    void numberChanged(double value);
    int sliderStep() const;

    FormField field_;
    FieldRowHooks hooks_;
    QWidget* widget_ = nullptr;
    QPointer<QPlainTextEdit> text_;
    QPointer<QLineEdit> line_;
    QPointer<QComboBox> choice_;
    QPointer<FontPicker> font_;
    QPointer<QDoubleSpinBox> number_;
    QPointer<QSlider> slider_;
    QPointer<QCheckBox> toggle_;
    QPointer<QPushButton> swatch_;
    QPointer<QColorDialog> dialog_;
    QPointer<QButtonGroup> buttons_;
    QPointer<QLabel> fileLabel_;
    QPointer<QPushButton> choose_;
    QPointer<QPushButton> playlist_;
    QPointer<QAbstractButton> reveal_;
    QPointer<QFileDialog> fileDialog_;
    // A drag or a colour pick sent live steps that its end must settle.
    bool liveSent_ = false;
    QString shownTooltip_;
    bool greyed_ = false;
};

// The style of a colour swatch button (one with the property "tandraSwatch" set), never of the
// widgets inside it.
QString swatchStyle(const QColor& colour);

}  // namespace tandra
