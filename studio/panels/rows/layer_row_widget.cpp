#include "panels/rows/layer_row_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "panels/rows/divider_row.h"
#include "panels/web_marks.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QToolButton* rowButton(const QString& icon, const QString& tip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setIcon(ThemeManager::instance().icon(icon));
    button->setToolTip(tip);
    return button;
}

}  // namespace

LayerRowWidget::LayerRowWidget(const LayerRow& row, QWidget* parent)
    : QWidget(parent), locked_(row.locked) {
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
        expand_ = rowButton(
            row.sceneState == 1 ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
            row.sceneState == 1 ? tr("Hide this scene's layers")
                                : tr("Show this scene's layers here, to edit them in place"));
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
    name_ = new QLabel(row.text);
    name_->setTextFormat(Qt::PlainText);
    if (!row.visible) {
        name_->setObjectName(QStringLiteral("Caption"));
    }
    if (row.clipBase) {
        QFont underlined = name_->font();
        underlined.setUnderline(true);
        name_->setFont(underlined);
        name_->setToolTip(tr("Layers above are clipped to this one"));
    }
    if (row.fullCanvas) {
        name_->setToolTip(tr("Fills the whole canvas"));
    }
    layout->addWidget(name_, 1);
    if (row.typeId == QLatin1String("tandra.browser")) {
        webBadge_ = new QLabel;
        webBadge_->setObjectName(QStringLiteral("WebBadge"));
        webBadge_->setPixmap(webWarningPixmap(devicePixelRatioF()));
        webBadge_->hide();
        layout->addWidget(webBadge_);
    }
    lock_ = rowButton(row.locked ? QStringLiteral("lock") : QStringLiteral("lock-open"),
                      row.locked ? tr("Unlock (allow moving in the preview)")
                                 : tr("Lock (stop accidental moves)"));
    lock_->setVisible(row.locked);
    connect(lock_, &QToolButton::clicked, this, &LayerRowWidget::lockClicked);
    layout->addWidget(lock_);
    eye_ = rowButton(row.visible ? QStringLiteral("eye") : QStringLiteral("eye-off"),
                     row.visible ? tr("Hide") : tr("Show"));
    connect(eye_, &QToolButton::clicked, this, &LayerRowWidget::visibleClicked);
    layout->addWidget(eye_);
}

bool LayerRowWidget::event(QEvent* event) {
    // The lock of an unlocked layer shows only under the pointer.
    if (lock_ && !locked_) {
        if (event->type() == QEvent::HoverEnter) {
            lock_->setVisible(true);
        } else if (event->type() == QEvent::HoverLeave) {
            lock_->setVisible(false);
        }
    }
    return QWidget::event(event);
}

}  // namespace tandra
