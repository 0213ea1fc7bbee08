// Theme Studio's token list: a row for every token of the catalogue, grouped as it groups them,
// each edit written into the document at once.

#include <QBoxLayout>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>

#include "theme/engine/palette_draft.h"
#include "theme/studio/theme_studio.h"
#include "theme/studio/token_row.h"
#include "theme/studio/token_values.h"
#include "theme/theme_manager.h"
#include "widgets/font_picker.h"

namespace tandra {
namespace {

constexpr int kRevealMs = 1400;

// The row's own value as text; empty when it has none or it is no text.
QString ownText(const ThemeDocument& document, const QString& token) {
    return document.tokens.value(token).toString();
}

}  // namespace

void ThemeStudio::buildTokenRows(QBoxLayout* layout) {
    statusLine_ = new QLabel;
    statusLine_->setObjectName(QStringLiteral("Caption"));
    statusLine_->setWordWrap(true);
    statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(statusLine_);
    for (const TokenGroup& group : tokenGroups()) {
        layout->addSpacing(8);
        auto* title = new QLabel(group.title);
        title->setObjectName(QStringLiteral("SectionLabel"));
        layout->addWidget(title);
        auto* container = new QWidget;
        auto* grid = new QGridLayout(container);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        grid->setColumnStretch(2, 1);
        grid->setColumnMinimumWidth(0, 130);
        for (int i = 0; i < group.tokens.size(); ++i)
            rows_.insert(group.tokens[i].name, buildTokenRow(grid, i, group.tokens[i]));
        layout->addWidget(container);
    }
}

TokenRow* ThemeStudio::buildTokenRow(QGridLayout* grid, int i, const TokenInfo& info) {
    auto* row = new TokenRow{info};
    const QString name = info.name;
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    row->nameLabel = new QLabel(info.label);
    row->nameLabel->setToolTip(QStringLiteral("%1\n%2").arg(name, info.description));
    row->caption = new QLabel;
    row->caption->setObjectName(QStringLiteral("Caption"));
    names->addWidget(row->nameLabel);
    names->addWidget(row->caption);
    grid->addLayout(names, i, 0);

    ThemeManager& themes = ThemeManager::instance();
    row->resetButton = new QToolButton;
    row->resetButton->setIcon(themes.icon(QStringLiteral("rotate-ccw")));
    row->resetButton->setAutoRaise(true);
    row->resetButton->setToolTip(tr("Reset to the inherited value"));
    row->resetButton->setAccessibleName(tr("Reset %1").arg(info.label));
    connect(row->resetButton, &QToolButton::clicked, this, [this, name] { setToken(name, QJsonValue()); });
    grid->addWidget(row->resetButton, i, 5);

    if (info.kind == TokenKind::Color) {
        row->chip = new Chip;
        row->chip->setToolTip(tr("Pick a color"));
        connect(row->chip, &QToolButton::clicked, this, [this, name] { pickColor(name); });
        grid->addWidget(row->chip, i, 1);

        row->valueField = new QLineEdit;
        row->valueField->setAccessibleName(info.label);
        row->valueField->setToolTip(
            tr("#RRGGBB, #RRGGBBAA, rgba(r, g, b, a), or another token: {color.accent} @ 22%"));
        connect(row->valueField, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            const QString trimmed = text.trimmed();
            setToken(name, trimmed.isEmpty() ? QJsonValue() : QJsonValue(trimmed));
        });
        grid->addWidget(row->valueField, i, 2);

        row->linkButton = new QToolButton;
        row->linkButton->setIcon(themes.icon(QStringLiteral("link")));
        row->linkButton->setAutoRaise(true);
        row->linkButton->setToolTip(tr("Use another token's color"));
        connect(row->linkButton, &QToolButton::clicked, this, [this, row] { showLinkMenu(*row); });
        grid->addWidget(row->linkButton, i, 3);

        row->opacityBox = new QSpinBox;
        row->opacityBox->setRange(0, 100);
        row->opacityBox->setSuffix(QStringLiteral("%"));
        row->opacityBox->setToolTip(tr("How much of the other token's color shows through (drag to change)"));
        row->opacityBox->setAccessibleName(tr("%1 opacity").arg(info.label));
        row->opacityBox->setFixedWidth(64);
        QSizePolicy keepSpace = row->opacityBox->sizePolicy();
        keepSpace.setRetainSizeWhenHidden(true);
        row->opacityBox->setSizePolicy(keepSpace);
        connect(row->opacityBox, &QSpinBox::valueChanged, this, [this, name](int value) {
            const TokenReference reference = parseReference(ownText(document_, name));
            if (!reference.name.isEmpty() && value != reference.percent)
                setToken(name, formatReference(reference.name, value));
        });
        grid->addWidget(row->opacityBox, i, 4);
    } else if (info.kind == TokenKind::Number) {
        row->numberBox = new QDoubleSpinBox;
        row->numberBox->setRange(info.minimum, info.maximum);
        row->numberBox->setSingleStep(info.step);
        row->numberBox->setDecimals(info.decimals);
        row->numberBox->setAccessibleName(info.label);
        row->numberBox->setToolTip(tr("Drag left or right to change; click to type"));
        const int decimals = info.decimals;
        connect(row->numberBox, &QDoubleSpinBox::valueChanged, this,
                [this, name, decimals](double value) { setToken(name, tokenNumberValue(value, decimals)); });
        grid->addWidget(row->numberBox, i, 1, 1, 2);
    } else {
        row->fontPicker = new FontPicker;
        row->fontPicker->setAccessibleName(info.label);
        connect(row->fontPicker, &FontPicker::familyChosen, this,
                [this, name](const QString& family) { setToken(name, family); });
        grid->addWidget(row->fontPicker, i, 1, 1, 4);
    }
    return row;
}

void ThemeStudio::showLinkMenu(const TokenRow& row) {
    const QString name = row.info.name;
    auto* menu = new QMenu(row.linkButton);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const TokenGroup& group : tokenGroups()) {
        QMenu* submenu = nullptr;
        for (const TokenInfo& other : group.tokens) {
            if (other.kind != TokenKind::Color || other.name == name)
                continue;
            if (!submenu)
                submenu = menu->addMenu(group.title);
            const QString target = other.name;
            submenu->addAction(other.label, this, [this, name, target] {
                // The row keeps its strength; a row without a reference follows at full strength.
                const int percent = parseReference(ownText(document_, name)).percent;
                setToken(name, formatReference(target, percent));
            });
        }
    }
    menu->exec(row.linkButton->mapToGlobal(QPoint(0, row.linkButton->height())));
}

void ThemeStudio::refreshRows() {
    const Theme& draft = lastLoad_.theme;
    for (TokenRow* row : std::as_const(rows_)) {
        const QString& name = row->info.name;
        const bool own = document_.tokens.contains(name);
        const QString provenance = provenanceText(name);
        if (row->caption->text() != provenance)
            row->caption->setText(provenance);
        if (row->resetButton->isEnabled() != own)
            row->resetButton->setEnabled(own);
        if (row->chip) {
            const QColor colour = draft.color(name);
            row->chip->setColor(colour);
            const QString text = own ? ownText(document_, name) : QString();
            // What the user is typing is never overwritten.
            if (!row->valueField->hasFocus() && row->valueField->text() != text) {
                row->valueField->setText(text);
                row->valueField->setCursorPosition(0);
            }
            const QString placeholder = palette::tokenColorText(colour);
            if (row->valueField->placeholderText() != placeholder)
                row->valueField->setPlaceholderText(placeholder);
            const TokenReference reference = parseReference(text);
            const bool isReference = !reference.name.isEmpty();
            const QSignalBlocker blocker(row->opacityBox);
            if (row->opacityBox->isHidden() == isReference)
                row->opacityBox->setVisible(isReference);
            const int percent = isReference ? reference.percent : 100;
            if (row->opacityBox->value() != percent)
                row->opacityBox->setValue(percent);
        } else if (row->numberBox) {
            if (!row->numberBox->hasFocus()) {
                const QSignalBlocker blocker(row->numberBox);
                row->numberBox->setValue(draft.numberF(name));
            }
        } else if (row->fontPicker) {
            row->fontPicker->setFamily(draft.string(name));
        }
    }
}

void ThemeStudio::pickColor(const QString& token) {
    if (!colorDialog_) {
        colorDialog_ = new QColorDialog(this);
        colorDialog_->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons |
                                 QColorDialog::DontUseNativeDialog);
        connect(colorDialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
            if (pickingToken_.isEmpty() || !colour.isValid())
                return;
            const QString text = palette::tokenColorText(colour);
            if (text != ownText(document_, pickingToken_))
                setToken(pickingToken_, text);
        });
    }
    // Setting the dialog up for the token writes nothing to it.
    pickingToken_.clear();
    colorDialog_->setWindowTitle(tr("%1 color").arg(tokenInfo(token).label));
    colorDialog_->setCurrentColor(lastLoad_.theme.color(token));
    pickingToken_ = token;
    colorDialog_->show();
    colorDialog_->raise();
}

QColorDialog* ThemeStudio::colorDialogFor(const QString& token) {
    pickColor(token);
    return colorDialog_;
}

void ThemeStudio::revealToken(const QString& token) {
    TokenRow* row = rows_.value(token);
    if (!row || !row->nameLabel || !tokenScroll_)
        return;
    tokenScroll_->ensureWidgetVisible(row->nameLabel, 0, 120);
    const QString before = row->nameLabel->styleSheet();
    const QColor accent = ThemeManager::instance().color(QStringLiteral("color.accent"));
    row->nameLabel->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 70); border-radius: 4px; padding: 0 4px;")
                                      .arg(accent.red())
                                      .arg(accent.green())
                                      .arg(accent.blue()));
    QTimer::singleShot(kRevealMs, this, [label = QPointer<QLabel>(row->nameLabel), before] {
        if (label)
            label->setStyleSheet(before);
    });
    if (row->valueField) {
        row->valueField->setFocus(Qt::OtherFocusReason);
        row->valueField->selectAll();
    }
}

QLineEdit* ThemeStudio::tokenField(const QString& token) const {
    const TokenRow* row = rows_.value(token);
    return row ? row->valueField : nullptr;
}

const TokenRow* ThemeStudio::tokenRow(const QString& token) const {
    return rows_.value(token);
}

}  // namespace tandra
