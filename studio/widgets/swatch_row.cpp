#include "widgets/swatch_row.h"

#include <QHBoxLayout>

#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"

namespace tandra {

SwatchRow::SwatchRow(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
}

ColorSwatch* SwatchRow::make(const QColor& color, bool removable) {
    auto* swatch = new ColorSwatch(color, removable, this);
    connect(swatch, &ColorSwatch::changeRequested, this, [this, swatch] {
        if (const int at = static_cast<int>(swatches_.indexOf(swatch)); at >= 0) {
            emit changeRequested(at);
        }
    });
    connect(swatch, &ColorSwatch::removeRequested, this, [this, swatch] {
        if (const int at = static_cast<int>(swatches_.indexOf(swatch)); at >= 0) {
            emit removeRequested(at);
        }
    });
    return swatch;
}

void SwatchRow::setColors(const QList<QColor>& colors, bool removable) {
    // Under a swatch's own dialog nothing is replaced: a deleteLater would run in its loop.
    if (ModalHold::isHeld(this)) {
        ModalHold::whenFree(this, this,
                            [this, colors, removable] { setColors(colors, removable); });
        return;
    }
    for (int i = 0; i < colors.size(); ++i) {
        ColorSwatch* kept = i < swatches_.size() ? swatches_.at(i).data() : nullptr;
        if (kept && kept->color().rgba() == colors.at(i).rgba() && kept->removable() == removable) {
            continue;
        }
        ColorSwatch* swatch = make(colors.at(i), removable);
        if (kept) {
            // The layout hands back the old swatch's item, which is ours to free.
            delete layout_->replaceWidget(kept, swatch);
            kept->hide();
            kept->deleteLater();
            swatches_[i] = swatch;
        } else {
            layout_->insertWidget(i, swatch);
            swatches_.append(swatch);
        }
    }
    while (swatches_.size() > colors.size()) {
        if (ColorSwatch* gone = swatches_.takeLast()) {
            layout_->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
    }
}

QList<QColor> SwatchRow::colors() const {
    QList<QColor> list;
    for (const auto& swatch : swatches_) {
        if (swatch) {
            list.append(swatch->color());
        }
    }
    return list;
}

ColorSwatch* SwatchRow::swatch(int index) const {
    return index >= 0 && index < swatches_.size() ? swatches_.at(index).data() : nullptr;
}

}  // namespace tandra
