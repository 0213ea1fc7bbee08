#include "live/info/chip_input.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/theme_manager.h"
#include "widgets/flow_layout.h"

namespace tandra {

ChipInput::ChipInput(int limit, bool freeText, QWidget* parent)
    : QWidget(parent), limit_(limit), freeText_(freeText) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    container_ = new QWidget;
    auto* flow = new FlowLayout(container_, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);
    edit_ = new QLineEdit;
    edit_->setClearButtonEnabled(true);
    layout->addWidget(edit_);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { addChip(edit_->text()); });
    // Enter adds the chip and ends there: the field's own handling would hand the key on to the
    // window, whose default button (Go live, Save) would take it.
    edit_->installEventFilter(this);
    container_->hide();
}

bool ChipInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addChip(edit_->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int ChipInput::counted() const {
    int count = 0;
    for (const QString& chip : chips_) {
        count += exempt_.contains(chip) ? 0 : 1;
    }
    return count;
}

void ChipInput::addChip(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        return;
    }
    QString value;
    for (auto it = options_.cbegin(); it != options_.cend(); ++it) {
        if (it.value().compare(typed, Qt::CaseInsensitive) == 0 ||
            it.key().compare(typed, Qt::CaseInsensitive) == 0) {
            value = it.key();
            break;
        }
    }
    if (value.isEmpty() && freeText_) {
        value = typed;
    }
    if (value.isEmpty() || chips_.contains(value)) {
        edit_->clear();
        return;
    }
    if (!exempt_.contains(value) && counted() >= limit_) {
        edit_->setToolTip(tr("That's the most it takes (%1)").arg(limit_));
        return;
    }
    chips_.append(value);
    edit_->clear();
    rebuildChips();
    emit changed();
}

void ChipInput::setChips(const QStringList& chips) {
    chips_ = chips;
    rebuildChips();
}

void ChipInput::setOptions(const QList<QPair<QString, QString>>& options, const QSet<QString>& exempt) {
    QStringList labels;
    for (const auto& [value, label] : options) {
        options_.insert(value, label);
        labels.append(label);
    }
    exempt_ = exempt;
    auto* completer = new QCompleter(labels, edit_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->popup()->setObjectName(QStringLiteral("ChipCompleterPopup"));
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& picked) {
                addChip(picked);
                // The completer writes the picked text into the edit after this: clear it then.
                QTimer::singleShot(0, edit_, [this] { edit_->clear(); });
            });
    edit_->setCompleter(completer);
    rebuildChips();
}

void ChipInput::setPlaceholderText(const QString& text) {
    edit_->setPlaceholderText(text);
}

void ChipInput::rebuildChips() {
    QLayout* flow = container_->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        // Later: the chip clicked for its removal is still in its click handler.
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (const QString& chip : chips_) {
        auto* button = new QToolButton;
        button->setText(options_.value(chip, chip));
        button->setIcon(ThemeManager::instance().icon(QStringLiteral("x")));
        button->setIconSize(QSize(10, 10));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setLayoutDirection(Qt::RightToLeft);
        button->setCursor(Qt::PointingHandCursor);
        const bool warning = exempt_.contains(chip);
        button->setObjectName(warning ? QStringLiteral("ChipWarning") : QStringLiteral("Chip"));
        button->setToolTip(warning ? tr("Content warning: doesn't count toward the limit. Click to remove.")
                                   : tr("Click to remove"));
        connect(button, &QToolButton::clicked, this, [this, chip] { removeChip(chip); });
        flow->addWidget(button);
    }
    container_->setVisible(!chips_.isEmpty());
    edit_->setEnabled(counted() < limit_ || !exempt_.isEmpty());
}

void ChipInput::removeChip(const QString& value) {
    chips_.removeAll(value);
    rebuildChips();
    emit changed();
}

}  // namespace tandra
