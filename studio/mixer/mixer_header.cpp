// The header's reflow: one line when both rows fit, two when they don't.

#include "mixer/mixer_header.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace tandra {

MixerHeader::MixerHeader(QWidget* firstRow, QWidget* secondRow, std::function<void(bool)> shorten,
                         QWidget* parent)
    : QWidget(parent), first_(firstRow), second_(secondRow), shorten_(std::move(shorten)) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(14, 8, 10, 6);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(4);
    grid_->addWidget(first_, 0, 0);
    grid_->setColumnStretch(0, 1);
    apply(false);
}

void MixerHeader::apply(bool narrow) {
    if (arranged_ && narrow == narrow_) {
        return;
    }
    narrow_ = narrow;
    arranged_ = true;
    grid_->removeWidget(second_);
    if (narrow) {
        grid_->addWidget(second_, 1, 0, Qt::AlignRight);
    } else {
        grid_->addWidget(second_, 0, 1);
    }
}

QSize MixerHeader::minimumSizeHint() const {
    const QMargins margins = grid_->contentsMargins();
    return {first_->minimumSizeHint().width() + margins.left() + margins.right(),
            QWidget::minimumSizeHint().height()};
}

void MixerHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shorten_) {
        shorten_(false);
    }
    const QMargins margins = grid_->contentsMargins();
    const int sides = margins.left() + margins.right();
    const int width = event->size().width();
    const bool narrow = width < second_->sizeHint().width() + first_->sizeHint().width() +
                                    grid_->horizontalSpacing() + sides;
    apply(narrow);
    if (narrow && width - sides < second_->sizeHint().width() && shorten_) {
        shorten_(true);
    }
}

}  // namespace tandra
