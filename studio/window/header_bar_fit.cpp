// How the header bar gives way to a narrow window: the workspace switcher goes first, then the
// production buttons lose their text in pairs, and last the wordmark becomes the mark.

#include <QEvent>
#include <QHelpEvent>
#include <QLayout>
#include <QTimer>
#include <QToolTip>

#include "window/branding.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

constexpr int kSwitcherLevel = 1;
constexpr int kTitleLevel = 5;
// The level from which on each collapsible button shows its icon only, in the order of
// `HeaderBar::collapsibleButtons`.
constexpr int kButtonLevels[] = {2, 2, 3, 3, 4, 4};

QString withoutMnemonics(QString text) {
    return text.remove(QLatin1Char('&'));
}

}  // namespace

HeaderFitChoice chooseHeaderFit(int base, const std::vector<HeaderFitEntry>& entries, int width) {
    HeaderFitChoice choice;
    choice.level = kTitleLevel;
    for (int level = 0; level < kTitleLevel; ++level) {
        int needed = base;
        for (const HeaderFitEntry& entry : entries) {
            needed += (level < entry.level ? entry.full : entry.collapsed) - entry.current;
        }
        if (needed <= width) {
            choice.level = level;
            break;
        }
    }
    choice.minimum = base;
    choice.full = base;
    for (const HeaderFitEntry& entry : entries) {
        choice.minimum += entry.collapsed - entry.current;
        choice.full += entry.full - entry.current;
    }
    return choice;
}

QList<QToolButton*> HeaderBar::collapsibleButtons() const {
    return {streamInfoButton_, destinationsButton_, cameraButton_,
            replayButton_,     recordButton_,       liveButton_};
}

std::vector<HeaderFitEntry> HeaderBar::measureFitEntries() const {
    std::vector<HeaderFitEntry> entries;
    const int spacing = layout()->spacing();
    const int switcher = std::max(workspaceSwitcher_->minimumSizeHint().width(),
                                  workspaceSwitcher_->minimumSize().width()) +
                         spacing;
    const bool hasWorkspaces = !workspaceGroup_->buttons().isEmpty();
    entries.push_back({kSwitcherLevel, hasWorkspaces ? switcher : 0, 0,
                       workspaceSwitcher_->isHidden() ? 0 : switcher});

    const QList<QToolButton*> buttons = collapsibleButtons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons[i];
        if (button->isHidden()) {
            entries.push_back({kButtonLevels[i], 0, 0, 0});
            continue;
        }
        // Each button is measured in both forms and put back at once, within this call, so
        // nothing in between is ever painted.
        const Qt::ToolButtonStyle style = button->toolButtonStyle();
        const int current = button->sizeHint().width();
        const bool withText = style == Qt::ToolButtonTextBesideIcon;
        button->setToolButtonStyle(withText ? Qt::ToolButtonIconOnly
                                            : Qt::ToolButtonTextBesideIcon);
        const int other = button->sizeHint().width();
        button->setToolButtonStyle(style);
        entries.push_back(
            {kButtonLevels[i], withText ? current : other, withText ? other : current, current});
    }

    const int wordmark = brandingSize(false).width();
    const int mark = brandingSize(true).width();
    entries.push_back({kTitleLevel, wordmark, mark, fitLevel_ < kTitleLevel ? wordmark : mark});
    return entries;
}

void HeaderBar::fitToWidth() {
    fitScheduled_ = false;
    if (layout() == nullptr || fitting_) {
        return;
    }
    fitting_ = true;
    const int base = layout()->minimumSize().width();
    const std::vector<HeaderFitEntry> entries = measureFitEntries();
    const HeaderFitChoice choice = chooseHeaderFit(base, entries, width());
    fullWidth_ = choice.full;
    const int oldLevel = fitLevel_;
    fitLevel_ = choice.level;
    applyFitLevel(choice.level);
    fitting_ = false;
    if (choice.level != oldLevel) {
        layout()->activate();
    }
    if (choice.minimum != fittedMinimumWidth_) {
        fittedMinimumWidth_ = choice.minimum;
        updateGeometry();
    }
}

void HeaderBar::scheduleFit() {
    if (fitScheduled_) {
        return;
    }
    fitScheduled_ = true;
    QTimer::singleShot(0, this, [this] { fitToWidth(); });
}

void HeaderBar::setFitLevel(int level) {
    fitLevel_ = level;
    applyFitLevel(level);
}

void HeaderBar::applyFitLevel(int level) {
    workspaceSwitcher_->setVisible(level < kSwitcherLevel && !workspaceGroup_->buttons().isEmpty());
    const QList<QToolButton*> buttons = collapsibleButtons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons[i];
        button->setToolButtonStyle(level < kButtonLevels[i] ? Qt::ToolButtonTextBesideIcon
                                                            : Qt::ToolButtonIconOnly);
        button->setAccessibleName(withoutMnemonics(button->text()));
    }
    applyBranding();
}

QSize HeaderBar::minimumSizeHint() const {
    QSize hint = QWidget::minimumSizeHint();
    if (fittedMinimumWidth_ > 0) {
        hint.setWidth(fittedMinimumWidth_);
    }
    return hint;
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

void HeaderBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        scheduleFit();
    }
}

bool HeaderBar::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    // A button that lost its text to the width tells it again when hovered.
    if (event->type() == QEvent::ToolTip && button != nullptr &&
        button->toolButtonStyle() == Qt::ToolButtonIconOnly &&
        collapsibleButtons().contains(button)) {
        const QString text = withoutMnemonics(button->text());
        const QString tip = button->toolTip();
        const QString shown = tip.isEmpty() || tip == text ? text : text + QLatin1Char('\n') + tip;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown, button);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tandra
