// The row's reflow: the routing part beside or under the row, the caption and the short labels
// as the last resorts.

#include "mixer/mixer_row_widget.h"

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QToolButton>

#include <algorithm>

#include "mixer/fit_label.h"
#include "mixer/visibility_combo.h"

namespace tandra {

MixerRowWidget::MixerRowWidget(QWidget* left, QToolButton* mute, QWidget* monitor, QWidget* right,
                               FitLabel* caption, VisibilityCombo* combo, QWidget* parent)
    : QWidget(parent),
      left_(left),
      mute_(mute),
      monitor_(monitor),
      right_(right),
      caption_(caption),
      combo_(combo) {
    setObjectName(QStringLiteral("MixerRow"));
    setAttribute(Qt::WA_StyledBackground);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(8, 8, 6, 8);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(6);
    grid_->addWidget(left_, 0, 0);
    grid_->setColumnStretch(0, 1);
    grid_->addWidget(mute_, 0, 1, Qt::AlignVCenter);
    grid_->addWidget(monitor_, 0, 2, Qt::AlignVCenter);
    apply(false);
    left_->installEventFilter(this);
    right_->installEventFilter(this);
    updateMinimumWidth();
}

void MixerRowWidget::apply(bool narrow) {
    if (arranged_ && narrow == narrow_) {
        return;
    }
    narrow_ = narrow;
    arranged_ = true;
    grid_->removeWidget(right_);
    if (narrow) {
        grid_->addWidget(right_, 1, 0, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        grid_->addWidget(right_, 0, 3, Qt::AlignVCenter);
    }
}

int MixerRowWidget::insideWidth() const {
    const QMargins margins = grid_->contentsMargins();
    return width() - margins.left() - margins.right();
}

void MixerRowWidget::updateMinimumWidth() {
    const QMargins margins = grid_->contentsMargins();
    const int spacing = grid_->horizontalSpacing();
    const int firstLine = mute_->sizeHint().width() + monitor_->sizeHint().width() + 2 * spacing +
                          left_->minimumWidth();
    QLayout* rightLayout = right_->layout();
    int routing = rightLayout != nullptr ? rightLayout->minimumSize().width()
                                         : right_->minimumSizeHint().width();
    if (caption_ != nullptr && caption_->isVisibleTo(right_)) {
        routing -= std::max(caption_->minimumSizeHint().width(), caption_->minimumWidth()) +
                   (rightLayout != nullptr ? rightLayout->spacing() : 0);
    }
    setMinimumWidth(margins.left() + margins.right() + std::max(firstLine, routing));
}

void MixerRowWidget::reflow() {
    if (reflowing_) {
        return;
    }
    reflowing_ = true;
    updateMinimumWidth();
    if (caption_ != nullptr) {
        const QVariant wanted = caption_->property("wanted");
        caption_->setVisible(!wanted.isValid() || wanted.toBool());
    }
    if (combo_ != nullptr) {
        combo_->setShortLabels(false);
    }
    QLayout* rightLayout = right_->layout();
    if (rightLayout != nullptr) {
        rightLayout->activate();
    }
    const QMargins margins = grid_->contentsMargins();
    const int spacing = grid_->horizontalSpacing();
    const bool narrow = width() < right_->sizeHint().width() + monitor_->sizeHint().width() +
                                      mute_->sizeHint().width() + 3 * spacing +
                                      left_->minimumWidth() + margins.left() + margins.right();
    apply(narrow);
    if (narrow && insideWidth() < right_->sizeHint().width()) {
        if (caption_ != nullptr) {
            caption_->hide();
            if (rightLayout != nullptr) {
                rightLayout->activate();
            }
        }
        if (insideWidth() < right_->sizeHint().width() && combo_ != nullptr) {
            combo_->setShortLabels(true);
        }
    }
    if (rightLayout != nullptr) {
        rightLayout->activate();
    }
    reflowing_ = false;
}

void MixerRowWidget::rearrange() {
    if (!reflowing_) {
        updateMinimumWidth();
    }
}

bool MixerRowWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize) {
        reflow();
    } else if (event->type() == QEvent::LayoutRequest) {
        rearrange();
    }
    return handled;
}

bool MixerRowWidget::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == left_ || watched == right_) &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish)) {
        rearrange();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tandra
