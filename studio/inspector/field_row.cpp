#include "inspector/field_row.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

#include "settings/reveal.h"
#include "inspector/media_form.h"
#include "inspector/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/font_picker.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

// A list that is asked for again each time it opens, when its row was given a way to.
class FreshCombo : public QComboBox {
  public:
    FreshCombo(std::function<void()> refill, QWidget* parent)
        : QComboBox(parent), refill_(std::move(refill)) {}

    void showPopup() override {
        if (refill_) {
            refill_();
        }
        QComboBox::showPopup();
    }

  private:
    std::function<void()> refill_;
};

bool sameNumber(const QJsonValue& a, double b) {
    return a.isDouble() && std::abs(a.toDouble() - b) < 1e-9;
}

}  // namespace

QString swatchStyle(const QColor& colour) {
    // Only the swatch itself: the colour dialog it opens is its child, and its buttons would
    // take the swatch's colour and width.
    return QStringLiteral("QPushButton[tandraSwatch=\"true\"] { background: rgba(%1,%2,%3,%4); "
                          "min-width: 44px; max-width: 44px; }")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

FieldRow::FieldRow(const FormField& field, FieldRowHooks hooks, QWidget* host)
    : field_(field), hooks_(std::move(hooks)) {
    build(host);
    setParent(widget_);
    show();
}

QPlainTextEdit* FieldRow::textBox() const {
    return text_;
}

QLineEdit* FieldRow::lineBox() const {
    return line_;
}

QComboBox* FieldRow::choiceBox() const {
    return choice_;
}

FontPicker* FieldRow::fontPicker() const {
    return font_;
}

QDoubleSpinBox* FieldRow::numberBox() const {
    return number_;
}

QSlider* FieldRow::slider() const {
    return slider_;
}

QCheckBox* FieldRow::toggle() const {
    return toggle_;
}

QPushButton* FieldRow::swatch() const {
    return swatch_;
}

QColorDialog* FieldRow::colorDialog() const {
    return dialog_;
}

QButtonGroup* FieldRow::buttons() const {
    return buttons_;
}

QLabel* FieldRow::fileLabel() const {
    return fileLabel_;
}

QPushButton* FieldRow::chooseButton() const {
    return choose_;
}

QFileDialog* FieldRow::fileDialog() const {
    return fileDialog_;
}

QPushButton* FieldRow::playlistButton() const {
    return playlist_;
}

QAbstractButton* FieldRow::revealButton() const {
    return reveal_;
}

void FieldRow::addRevealButton(QWidget* row, QHBoxLayout* layout) {
    const QString icon = QStringLiteral("folder-open");
    if (field_.revealIcon) {
        auto* button = new QToolButton(row);
        button->setIcon(ThemeManager::instance().icon(icon));
        button->setIconSize(QSize(14, 14));
        button->setAutoRaise(true);
        button->setToolTip(revealActionText());
        button->setEnabled(!field_.shown.toString().isEmpty());
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, button,
                [button, icon] { button->setIcon(ThemeManager::instance().icon(icon)); });
        reveal_ = button;
    } else if (field_.playlist) {
        // Beside Choose and Playlist the words would widen the row past the inspector's column:
        // the same button shows its icon only.
        auto* button = new QToolButton(row);
        button->setIcon(ThemeManager::instance().icon(icon));
        button->setIconSize(QSize(14, 14));
        button->setText(revealActionText());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setToolTip(tr("Open the folder this file is in, with the file selected"));
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, button,
                [button, icon] { button->setIcon(ThemeManager::instance().icon(icon)); });
        reveal_ = button;
    } else {
        auto* button =
            new QPushButton(ThemeManager::instance().icon(icon), revealActionText(), row);
        button->setToolTip(tr("Open the folder this file is in, with the file selected"));
        reveal_ = button;
    }
    reveal_->setObjectName(QStringLiteral("reveal"));
    // The file stored now: a refresh keeps the row's value current.
    connect(reveal_, &QAbstractButton::clicked, this,
            [this] { revealFor(reveal_, field_.shown.toString()); });
    layout->addWidget(reveal_);
}

int FieldRow::sliderStep() const {
    return static_cast<int>(std::pow(10, field_.decimals));
}

void FieldRow::build(QWidget* host) {
    switch (field_.kind) {
        case FormField::Kind::Text: {
            text_ = new QPlainTextEdit(host);
            text_->setTabChangesFocus(true);
            text_->setMaximumHeight(90);
            text_->installEventFilter(this);
            connect(text_, &QPlainTextEdit::textChanged, this, [this] {
                if (hooks_.typed) {
                    hooks_.typed(field_, text_->toPlainText());
                }
            });
            widget_ = text_;
            break;
        }
        case FormField::Kind::Line: {
            line_ = new QLineEdit(host);
            // Only what the user typed is sent: focus leaving a box that a refresh filled sends
            // nothing.
            connect(line_, &QLineEdit::editingFinished, this, [this] {
                if (!line_->isModified()) {
                    return;
                }
                line_->setModified(false);
                const QString now = line_->text();
                if (now != field_.shown.toString() && hooks_.commit) {
                    field_.shown = now;
                    hooks_.commit(field_, now);
                }
            });
            widget_ = line_;
            break;
        }
        case FormField::Kind::Color: {
            swatch_ = new QPushButton(host);
            swatch_->setProperty("tandraSwatch", true);
            swatch_->setToolTip(tr("Choose a color"));
            connect(swatch_, &QPushButton::clicked, this, &FieldRow::pickColour);
            widget_ = swatch_;
            break;
        }
        case FormField::Kind::Choice: {
            choice_ = new FreshCombo(hooks_.opening, host);
            choice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            for (const FormChoice& choice : field_.choices) {
                choice_->addItem(choice.label, choice.data.toVariant());
                if (!choice.tooltip.isEmpty()) {
                    choice_->setItemData(choice_->count() - 1, choice.tooltip, Qt::ToolTipRole);
                }
            }
            connect(choice_, &QComboBox::activated, this, [this](int index) {
                const QJsonValue picked = QJsonValue::fromVariant(choice_->itemData(index));
                // Against the value stored now: the list may have been refreshed since it was
                // built, and the pick of what was shown then is a change now.
                if (picked.isNull() || picked == field_.shown ||
                    (picked.isDouble() && sameNumber(field_.shown, picked.toDouble()))) {
                    return;
                }
                field_.shown = picked;
                if (hooks_.commit) {
                    hooks_.commit(field_, picked);
                }
            });
            widget_ = choice_;
            break;
        }
        case FormField::Kind::Font: {
            font_ = new FontPicker(host);
            font_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            connect(font_, &FontPicker::familyChosen, this, [this](const QString& family) {
                if (family.isEmpty() || family == field_.shown.toString()) {
                    return;
                }
                field_.shown = family;
                if (hooks_.commit) {
                    hooks_.commit(field_, family);
                }
            });
            widget_ = font_;
            break;
        }
        case FormField::Kind::Number: {
            QWidget* row = new QWidget(host);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            number_ = new QDoubleSpinBox(row);
            number_->setKeyboardTracking(false);
            number_->setRange(field_.minimum, field_.maximum);
            number_->setDecimals(field_.decimals);
            number_->setSuffix(field_.suffix);
            // Beside a slider the box keeps the width its numbers need (an ignored width would
            // leave it none there); alone it takes the row.
            number_->setSizePolicy(field_.continuous ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Fixed);
            if (field_.continuous) {
                slider_ = new QSlider(Qt::Horizontal, row);
                slider_->setRange(static_cast<int>(field_.minimum * sliderStep()),
                                  static_cast<int>(field_.maximum * sliderStep()));
                layout->addWidget(slider_, 1);
                connect(slider_, &QSlider::valueChanged, this, [this](int step) {
                    const double value = static_cast<double>(step) / sliderStep();
                    {
                        const QSignalBlocker quiet(number_);
                        number_->setValue(value);
                    }
                    if (slider_->isSliderDown()) {
                        liveSent_ = true;
                        if (hooks_.live) {
                            hooks_.live(field_, value);
                        }
                    } else {
                        numberChanged(value);
                    }
                });
                connect(slider_, &QSlider::sliderPressed, this, [this] { field_.gesture = nextGesture(); });
                connect(slider_, &QSlider::sliderReleased, this, [this] {
                    const double value = static_cast<double>(slider_->value()) / sliderStep();
                    if (std::exchange(liveSent_, false) || !sameNumber(field_.shown, value)) {
                        field_.shown = value;
                        if (hooks_.commit) {
                            hooks_.commit(field_, value);
                        }
                    }
                    field_.gesture = 0;
                });
            }
            layout->addWidget(number_, field_.continuous ? 0 : 1);
            // valueChanged only: with keyboard tracking off it comes when a typed value is
            // confirmed, and never for a value a refresh put in.
            connect(number_, &QDoubleSpinBox::valueChanged, this, &FieldRow::numberChanged);
            widget_ = row;
            break;
        }
        case FormField::Kind::Buttons: {
            QWidget* row = new QWidget(host);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            buttons_ = new QButtonGroup(row);
            buttons_->setExclusive(true);
            for (const FormChoice& choice : field_.choices) {
                auto* button = new QToolButton(row);
                button->setObjectName(choice.data.toString());
                button->setCheckable(true);
                button->setAutoRaise(true);
                button->setToolTip(choice.label);
                if (!choice.icon.isEmpty()) {
                    button->setIcon(ThemeManager::instance().icon(choice.icon));
                } else {
                    button->setText(choice.label);
                }
                buttons_->addButton(button);
                layout->addWidget(button);
                const QJsonValue data = choice.data;
                // Clicked, not toggled: the user's click sends, the refresh's check does not.
                connect(button, &QToolButton::clicked, this, [this, data] {
                    field_.shown = data;
                    if (hooks_.commit) {
                        hooks_.commit(field_, data);
                    }
                });
            }
            layout->addStretch(1);
            widget_ = row;
            break;
        }
        case FormField::Kind::Toggle: {
            // A long choice wraps in a narrow column rather than widening the whole form past it.
            toggle_ = new WrapCheckBox(field_.label, host);
            connect(toggle_, &QCheckBox::clicked, this, [this](bool on) {
                if (field_.shown.isBool() && field_.shown.toBool() == on && !field_.mixed) {
                    return;
                }
                field_.shown = on;
                field_.mixed = false;
                if (hooks_.commit) {
                    hooks_.commit(field_, on);
                }
            });
            widget_ = toggle_;
            break;
        }
        case FormField::Kind::File: {
            QWidget* row = new QWidget(host);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            fileLabel_ = new QLabel(row);
            fileLabel_->setObjectName(QStringLiteral("Muted"));
            fileLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            layout->addWidget(fileLabel_, 1);
            choose_ = new QPushButton(tr("Choose…"), row);
            choose_->setObjectName(QStringLiteral("choose"));
            connect(choose_, &QPushButton::clicked, this, &FieldRow::chooseFile);
            layout->addWidget(choose_);
            if (field_.playlist) {
                playlist_ = new QPushButton(ThemeManager::instance().icon("list-plus"),
                                            tr("Playlist…"), row);
                playlist_->setObjectName(QStringLiteral("playlist"));
                playlist_->setToolTip(tr("Add more videos or songs to play one after another"));
                connect(playlist_, &QPushButton::clicked, this, &FieldRow::choosePlaylist);
                layout->addWidget(playlist_);
            }
            addRevealButton(row, layout);
            widget_ = row;
            break;
        }
    }
    widget_->setObjectName(QStringLiteral("field:") + field_.key);
}

void FieldRow::numberChanged(double value) {
    if (slider_) {
        const QSignalBlocker quiet(slider_);
        slider_->setValue(static_cast<int>(std::lround(value * sliderStep())));
    }
    if (sameNumber(field_.shown, value) && !field_.mixed) {
        return;
    }
    field_.shown = value;
    field_.mixed = false;
    if (hooks_.commit) {
        hooks_.commit(field_, value);
    }
}

void FieldRow::pickColour() {
    if (dialog_) {
        dialog_->raise();
        return;
    }
    const QJsonValue original = field_.shown;
    QColor start = colorOf(original, Qt::white);
    if (start.alpha() == 0) {
        // Nothing chosen yet (a see-through colour): the pick starts from opaque black.
        start = Qt::black;
    }
    dialog_ = new QColorDialog(start, swatch_);
    dialog_->setObjectName(QStringLiteral("InspectorColorDialog"));
    dialog_->setOption(QColorDialog::ShowAlphaChannel);
    dialog_->setOption(QColorDialog::DontUseNativeDialog);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    liveSent_ = false;
    field_.gesture = nextGesture();
    connect(dialog_, &QDialog::finished, this, [this] { field_.gesture = 0; });
    connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
        liveSent_ = true;
        if (hooks_.live) {
            hooks_.live(field_, typedColor(colour));
        }
    });
    connect(dialog_, &QColorDialog::colorSelected, this, [this](const QColor& colour) {
        liveSent_ = false;
        const QJsonValue chosen = typedColor(colour);
        field_.shown = chosen;
        if (hooks_.commit) {
            hooks_.commit(field_, chosen);
        }
    });
    connect(dialog_, &QDialog::rejected, this, [this, original] {
        // A cancelled pick puts back the colour it started from, under the same key.
        if (std::exchange(liveSent_, false) && hooks_.commit) {
            field_.shown = original;
            hooks_.commit(field_, original);
        }
    });
    dialog_->open();
}

void FieldRow::chooseFile() {
    if (fileDialog_) {
        fileDialog_->raise();
        return;
    }
    // The dialog starts in the stored file's folder and belongs to the form, so the form waits
    // for it before it is built anew.
    fileDialog_ = new QFileDialog(choose_, field_.dialogTitle,
                                  QFileInfo(field_.shown.toString()).path(), field_.fileFilter);
    fileDialog_->setObjectName(QStringLiteral("InspectorFileDialog"));
    fileDialog_->setFileMode(QFileDialog::ExistingFile);
    fileDialog_->setOption(QFileDialog::DontUseNativeDialog);
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(fileDialog_, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // A cancelled or empty choice sends nothing.
        if (path.isEmpty() || !hooks_.commit) {
            return;
        }
        field_.shown = path;
        hooks_.commit(field_, path);
    });
    fileDialog_->open();
}

void FieldRow::choosePlaylist() {
    if (fileDialog_) {
        fileDialog_->raise();
        return;
    }
    const QString current = field_.shown.toString();
    fileDialog_ = new QFileDialog(playlist_, tr("Add videos or sounds to play after it"),
                                  QFileInfo(current).path(), field_.fileFilter);
    fileDialog_->setObjectName(QStringLiteral("InspectorFileDialog"));
    fileDialog_->setFileMode(QFileDialog::ExistingFiles);
    fileDialog_->setOption(QFileDialog::DontUseNativeDialog);
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(fileDialog_, &QFileDialog::filesSelected, this, [this](const QStringList& chosen) {
        // The file played now comes first; no choice sends nothing.
        const QJsonArray files = playlistAfterChoice(field_.shown.toString(), chosen);
        if (files.isEmpty() || !hooks_.commit) {
            return;
        }
        hooks_.commit(playlistRow(), files);
    });
    fileDialog_->open();
}

void FieldRow::show() {
    // Only a row's own tooltip and greying: what the panel set on a row without them stays.
    if (widget_ && field_.tooltip != shownTooltip_) {
        shownTooltip_ = field_.tooltip;
        widget_->setToolTip(field_.tooltip);
    }
    if (widget_ && field_.disabled != greyed_) {
        greyed_ = field_.disabled;
        widget_->setEnabled(!greyed_);
    }
    switch (field_.kind) {
        case FormField::Kind::File:
            if (fileLabel_) {
                fileLabel_->setText(fileLabelText(field_.shown.toString()));
                fileLabel_->setToolTip(field_.shown.toString());
            }
            if (reveal_ && field_.revealIcon) {
                reveal_->setEnabled(!field_.shown.toString().isEmpty());
            }
            break;
        case FormField::Kind::Text:
            if (text_ && !text_->hasFocus() && text_->toPlainText() != field_.shown.toString()) {
                const QSignalBlocker quiet(text_);
                text_->setPlainText(field_.shown.toString());
            }
            break;
        case FormField::Kind::Line:
            // A box the user is typing in keeps the typing; any other takes the stored text.
            if (line_ && !(line_->hasFocus() && line_->isModified())) {
                const QSignalBlocker quiet(line_);
                line_->setText(field_.shown.toString());
            }
            break;
        case FormField::Kind::Color:
            if (swatch_) {
                swatch_->setStyleSheet(swatchStyle(colorOf(field_.shown, Qt::white)));
            }
            break;
        case FormField::Kind::Choice:
            if (choice_) {
                const QSignalBlocker quiet(choice_);
                int index = -1;
                for (int i = 0; i < choice_->count(); ++i) {
                    const QJsonValue data = QJsonValue::fromVariant(choice_->itemData(i));
                    if (data == field_.shown ||
                        (data.isDouble() && sameNumber(field_.shown, data.toDouble()))) {
                        index = i;
                        break;
                    }
                }
                choice_->setCurrentIndex(index < 0 ? 0 : index);
                choice_->setToolTip(field_.mixed ? tr("Mixed") : field_.tooltip);
            }
            break;
        case FormField::Kind::Font:
            if (font_) {
                font_->setFamily(field_.shown.toString());
                // The picker's own tip names the family unless the row has one of its own.
                if (field_.mixed || !field_.tooltip.isEmpty()) {
                    font_->setToolTip(field_.mixed ? tr("Mixed") : field_.tooltip);
                }
            }
            break;
        case FormField::Kind::Number:
            // Set even while the box has focus: the stored value wins over what it showed, so
            // focus leaving it later has nothing stale to send.
            if (number_ && !(slider_ && slider_->isSliderDown())) {
                const QSignalBlocker quiet(number_);
                // Layers that differ read "Mixed" (the lowest value's text) until one is set.
                number_->setValue(field_.mixed ? number_->minimum() : field_.shown.toDouble());
                number_->setSpecialValueText(field_.mixed ? tr("Mixed") : QString());
                if (slider_) {
                    const QSignalBlocker quietSlider(slider_);
                    slider_->setValue(
                        static_cast<int>(std::lround(field_.shown.toDouble() * sliderStep())));
                }
            }
            break;
        case FormField::Kind::Buttons:
            if (buttons_) {
                for (QAbstractButton* button : buttons_->buttons()) {
                    const QSignalBlocker quiet(button);
                    button->setChecked(button->objectName() == field_.shown.toString());
                }
            }
            break;
        case FormField::Kind::Toggle:
            if (toggle_) {
                const QSignalBlocker quiet(toggle_);
                toggle_->setText(field_.label);
                toggle_->setTristate(field_.mixed);
                toggle_->setCheckState(field_.mixed            ? Qt::PartiallyChecked
                                       : field_.shown.toBool() ? Qt::Checked
                                                               : Qt::Unchecked);
            }
            break;
    }
}

void FieldRow::refresh(const FormField& now) {
    // A focused number box keeps what is being typed in it unless the stored value itself
    // changed (an undo, another window's edit): then the stored value wins.
    const bool storedChanged = now.shown != field_.shown || now.mixed != field_.mixed;
    field_.shown = now.shown;
    field_.mixed = now.mixed;
    // What the row is called, and so the undo label of its next edit, can follow the state.
    field_.label = now.label;
    field_.undoLabel = now.undoLabel;
    field_.hidden = now.hidden;
    field_.disabled = now.disabled;
    field_.tooltip = now.tooltip;
    if (!storedChanged && number_ && number_->hasFocus()) {
        return;
    }
    show();
}

void FieldRow::refill(const FormField& now) {
    // The same entries are left alone: an open list keeps its place.
    if (choice_ && now.choices != field_.choices) {
        const QSignalBlocker quiet(choice_);
        choice_->clear();
        for (const FormChoice& choice : now.choices) {
            choice_->addItem(choice.label, choice.data.toVariant());
            if (!choice.tooltip.isEmpty()) {
                choice_->setItemData(choice_->count() - 1, choice.tooltip, Qt::ToolTipRole);
            }
        }
        field_.choices = now.choices;
    }
    refresh(now);
}

bool FieldRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::FocusOut && hooks_.left) {
        hooks_.left();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tandra
