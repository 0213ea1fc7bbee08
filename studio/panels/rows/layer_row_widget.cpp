#include "panels/rows/layer_row_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <utility>

#include "panels/rows/divider_row.h"
#include "panels/web_marks.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Its icon and tip are the row's: set when the row is filled.
QToolButton* rowButton() {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    return button;
}

}  // namespace

LayerRowWidget::LayerRowWidget(const LayerRow& row, QWidget* parent)
    : QWidget(parent), row_(row) {
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6 + 16 * row.depth, 0, 4, 0);
    layout->setSpacing(4);
    if (row.typeId == QLatin1String("divider")) {
        layout->addWidget(new DividerRow(row.text), 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        return;
    }
    if (row.sceneState >= 0) {
        expand_ = rowButton();
        // As wide as the indent of the rows inside, so that their names line up under it; its
        // chevron smaller than the row's other icons.
        expand_->setFixedSize(20, 20);
        expand_->setIconSize(QSize(14, 14));
        connect(expand_, &QToolButton::clicked, this, &LayerRowWidget::expandClicked);
        layout->addWidget(expand_);
    } else if (row.depth > 0) {
        layout->addSpacing(20);
    }
    if (row.clipped) {
        auto* clip = new QLabel;
        clip->setPixmap(
            ThemeManager::instance().icon(QStringLiteral("corner-down-right")).pixmap(16, 16));
        clip->setToolTip(tr("Clipped to the layer below"));
        layout->addWidget(clip);
    }
    name_ = new QLabel;
    name_->setTextFormat(Qt::PlainText);
    layout->addWidget(name_, 1);
    if (row.typeId == QLatin1String("tandra.browser")) {
        webBadge_ = new QLabel;
        webBadge_->setObjectName(QStringLiteral("WebBadge"));
        webBadge_->setPixmap(webWarningPixmap(devicePixelRatioF()));
        webBadge_->hide();
        layout->addWidget(webBadge_);
    }
    lock_ = rowButton();
    connect(lock_, &QToolButton::clicked, this, &LayerRowWidget::lockClicked);
    layout->addWidget(lock_);
    eye_ = rowButton();
    connect(eye_, &QToolButton::clicked, this, &LayerRowWidget::visibleClicked);
    layout->addWidget(eye_);
    fillParts(row, nullptr);
}

bool LayerRowWidget::canShow(const LayerRow& row) const {
    const auto isDivider = [](const LayerRow& r) { return r.typeId == QLatin1String("divider"); };
    const auto isWeb = [](const LayerRow& r) { return r.typeId == QLatin1String("tandra.browser"); };
    if (isDivider(row) || isDivider(row_)) {
        return row == row_;
    }
    return (row.sceneState >= 0) == (row_.sceneState >= 0) &&
           (row.sceneState >= 0 || (row.depth > 0) == (row_.depth > 0)) &&
           row.clipped == row_.clipped && isWeb(row) == isWeb(row_);
}

void LayerRowWidget::refill(const LayerRow& row) {
    if (row == row_) {
        return;
    }
    const LayerRow before = std::exchange(row_, row);
    fillParts(row, &before);
}

void LayerRowWidget::fillParts(const LayerRow& row, const LayerRow* before) {
    // Each part is set only when the row it showed differs there (`before`: null for a new
    // widget).
    if (!before || before->depth != row.depth) {
        layout()->setContentsMargins(6 + 16 * row.depth, 0, 4, 0);
    }
    if (expand_ && (!before || before->sceneState != row.sceneState)) {
        const bool open = row.sceneState == 1;
        expand_->setIcon(ThemeManager::instance().icon(open ? QStringLiteral("chevron-down")
                                                            : QStringLiteral("chevron-right")));
        expand_->setToolTip(open ? tr("Hide this scene's layers")
                                 : tr("Show this scene's layers here, to edit them in place"));
    }
    if (!before || before->text != row.text) {
        name_->setText(row.text);
    }
    if (!before || before->visible != row.visible) {
        name_->setObjectName(row.visible ? QString() : QStringLiteral("Caption"));
        if (before) {
            name_->style()->unpolish(name_);
            name_->style()->polish(name_);
        }
    }
    if (!before || before->clipBase != row.clipBase) {
        QFont font = name_->font();
        font.setUnderline(row.clipBase);
        if (before || row.clipBase) {
            name_->setFont(font);
        }
    }
    if (!before || before->clipBase != row.clipBase || before->fullCanvas != row.fullCanvas) {
        name_->setToolTip(row.fullCanvas ? tr("Fills the whole canvas")
                          : row.clipBase ? tr("Layers above are clipped to this one")
                                         : QString());
    }
    if (webBadge_ && before && before->sourceId != row.sourceId) {
        // The panel marks the new page's failure, if any, right after.
        webBadge_->hide();
        webBadge_->setToolTip(QString());
    }
    if (!before || before->locked != row.locked) {
        lock_->setIcon(ThemeManager::instance().icon(row.locked ? QStringLiteral("lock")
                                                                : QStringLiteral("lock-open")));
        lock_->setToolTip(row.locked ? tr("Unlock (allow moving in the preview)")
                                     : tr("Lock (stop accidental moves)"));
        lock_->setVisible(row.locked || (before && underMouse()));
    }
    if (!before || before->visible != row.visible) {
        eye_->setIcon(ThemeManager::instance().icon(row.visible ? QStringLiteral("eye")
                                                                : QStringLiteral("eye-off")));
        eye_->setToolTip(row.visible ? tr("Hide") : tr("Show"));
    }
}

bool LayerRowWidget::event(QEvent* event) {
    // The lock of an unlocked layer shows only under the pointer.
    if (lock_ && !row_.locked) {
        if (event->type() == QEvent::HoverEnter) {
            lock_->setVisible(true);
        } else if (event->type() == QEvent::HoverLeave) {
            lock_->setVisible(false);
        }
    }
    return QWidget::event(event);
}

}  // namespace tandra
