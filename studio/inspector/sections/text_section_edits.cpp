// What each control of the text section sends, the words' variables menu and the measured box.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/section_edit.h"
#include "inspector/sections/text_section.h"
#include "inspector/sections/text_variables.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/source_kinds.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/modal_hold.h"

namespace tandra {

void TextSection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                          const QString& coalesce) {
    sendSectionEdit(
        *core_, leaving_, label,
        QJsonArray{QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
        coalesce);
}

void TextSection::clearProp(const QString& key, const QString& label) {
    sendSectionEdit(*core_, leaving_, label,
                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", sourceId_},
                                           {"key", key},
                                           {"value", QJsonValue::Null}}},
                    {});
}

void TextSection::connectEdits() {
    const auto key = [this](const char* prefix) { return QLatin1String(prefix) + sourceId_; };
    connect(wrap_, &QCheckBox::toggled, this, &TextSection::wrapInBox);
    connect(width_, &QDoubleSpinBox::valueChanged, this, &TextSection::resizeBox);
    connect(height_, &QDoubleSpinBox::valueChanged, this, &TextSection::resizeBox);
    connect(fit_, &QCheckBox::toggled, this,
            [this](bool on) { setProp("fit", typedBool(on), tr("Fit to box")); });
    connect(smallest_, &QDoubleSpinBox::valueChanged, this, [this](double pixels) {
        setProp("min_size", typedFloat(pixels / referenceHeight()), tr("Smallest text size"));
    });
    connect(lines_, &QSpinBox::valueChanged, this,
            [this](int lines) { setProp("max_lines", typedInt(lines), tr("Text lines")); });
    connect(vertical_, &QComboBox::activated, this, [this] {
        setProp("valign", typedEnum(vertical_->currentData().toString()), tr("Text placement"));
    });
    connect(reveal_, &QComboBox::activated, this, &TextSection::chooseReveal);
    connect(speed_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { setProp("reveal_speed", typedFloat(v), tr("Reveal speed")); });
    connect(delay_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { setProp("reveal_delay", typedFloat(v), tr("Reveal delay")); });
    connect(playsWhen_, &QComboBox::activated, this, [this] {
        setProp("reveal_on", typedEnum(playsWhen_->currentData().toString()), tr("Reveal plays"));
    });
    connect(cursor_, &QCheckBox::toggled, this,
            [this](bool on) { setProp("reveal_cursor", typedBool(on), tr("Reveal cursor")); });
    connect(led_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            setProp("led", typedBool(true), tr("LED sign look"));
        } else {
            clearProp("led", tr("No LED sign look"));
        }
    });
    connect(lettering_, &QComboBox::activated, this, &TextSection::chooseLettering);
    connect(pitch_, &QDoubleSpinBox::valueChanged, this, [this, key](double pixels) {
        if (pixels <= 0) {
            clearProp("led_spacing", tr("Lamp pitch"));
        } else {
            setProp("led_spacing", typedFloat(pixels / referenceHeight()), tr("Lamp pitch"),
                    key("led-pitch:"));
        }
    });
    connect(dot_, &QDoubleSpinBox::valueChanged, this, [this, key](double percent) {
        setProp("led_dot", typedFloat(percent / 100), tr("Lamp dot size"), key("led-dot:"));
    });
    connect(ghost_, &QDoubleSpinBox::valueChanged, this, [this, key](double percent) {
        setProp("led_ghost", typedFloat(percent / 100), tr("Unlit lamps"), key("led-ghost:"));
    });
    connect(glow_, &QDoubleSpinBox::valueChanged, this, [this, key](double percent) {
        setProp("led_glow", typedFloat(percent / 100), tr("Lamp glow"), key("led-glow:"));
    });
    connect(reach_, &QDoubleSpinBox::valueChanged, this, [this, key](double lamps) {
        setProp("led_glow_size", typedFloat(lamps), tr("Lamp glow reach"), key("led-reach:"));
    });
    connect(lampColor_, &QComboBox::activated, this, &TextSection::chooseLampColor);
    connect(lampButton_, &QPushButton::clicked, this, &TextSection::pickLampColor);
}

void TextSection::fillVariableMenu(QMenu* menu) {
    menu->clear();
    const auto add = [this](QMenu* into, const text_variables::Item& item) {
        QAction* action = into->addAction(
            text_variables::itemText(item.label, text_variables::expand(item.token)));
        action->setToolTip(item.token);
        const QString token = item.token;
        connect(action, &QAction::triggered, this, [this, token] { insertVariable(token); });
    };
    QMenu* date = menu->addMenu(tr("Date"));
    for (const auto& item : text_variables::dateItems()) {
        add(date, item);
    }
    QMenu* time = menu->addMenu(tr("Time"));
    for (const auto& item : text_variables::timeItems()) {
        add(time, item);
    }
    menu->addSeparator();
    for (const auto& item : text_variables::streamItems()) {
        add(menu, item);
    }
    menu->addSeparator();
    menu->addAction(tr("Your own date or time: {date:%A, %B %-d}"))->setEnabled(false);
}

void TextSection::insertVariable(const QString& token) {
    if (!editor_) {
        return;
    }
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->textCursor().insertText(token);
}

void TextSection::wrapInBox(bool on) {
    if (!on) {
        clearProp("text_box", tr("No text box"));
        return;
    }
    const QJsonObject record = sourceRecord();
    const double height = referenceHeight();
    const double size = valueFloat(record, "size", 0.06);
    const QStringList lines =
        text_variables::expand(valueText(record, "text")).split(QLatin1Char('\n'));
    // The words in the face they are drawn in, a display font's too.
    const QFontMetricsF metrics(sourceFont(record, height));
    double widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const double width = std::max((2 * metrics.averageCharWidth() + widest) / height, 4 * size);
    const double tall = std::max(
        metrics.lineSpacing() * static_cast<double>(lines.size()) * 1.15 / height, 1.3 * size);
    setProp("text_box", typedVec2(width, tall), tr("Text box"));
}

void TextSection::resizeBox() {
    if (!wrap_->isChecked()) {
        return;
    }
    const double height = referenceHeight();
    setProp("text_box", typedVec2(width_->value() / height, height_->value() / height),
            tr("Resize text box"));
}

void TextSection::chooseReveal() {
    const QString reveal = reveal_->currentData().toString();
    if (reveal == QLatin1String("none")) {
        clearProp("reveal", tr("No reveal"));
    } else {
        setProp("reveal", typedEnum(reveal), tr("Text reveal"));
    }
}

void TextSection::chooseLettering() {
    const QString lettering = lettering_->currentData().toString();
    if (lettering == QLatin1String("smooth")) {
        clearProp("led_lettering", tr("Smooth lettering"));
    } else {
        setProp("led_lettering", typedEnum(lettering), tr("Sign lettering"));
    }
}

void TextSection::chooseLampColor() {
    const QString choice = lampColor_->currentData().toString();
    if (choice == QLatin1String("text")) {
        clearProp("led_color", tr("Lamps take the text color"));
    } else if (choice == QLatin1String("accent")) {
        setProp("led_color",
                typedColor(ThemeManager::instance().color(QStringLiteral("color.accent"))),
                tr("Lamps take the theme accent"));
    } else {
        pickLampColor();
    }
}

void TextSection::pickLampColor() {
    const QColor initial = lampColour(sourceRecord());
    QColor chosen;
    {
        // The inspector rebuilds only once the dialog has closed and this handler has returned.
        const ModalHold hold(this);
        chosen = QColorDialog::getColor(initial, this, tr("Lamp color"));
    }
    if (chosen.isValid()) {
        setProp("led_color", typedColor(chosen), tr("Lamp color"));
    } else {
        refresh();
    }
}

}  // namespace tandra
