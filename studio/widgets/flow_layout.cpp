#include "widgets/flow_layout.h"

#include <algorithm>

#include <QWidget>

namespace tandra {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent),
      hSpacing_(horizontalSpacing),
      vSpacing_(verticalSpacing < 0 ? horizontalSpacing : verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

QSize FlowLayout::minimumSize() const {
    QSize size(-1, -1);
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    return size;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    layoutRows(rect, true);
    syncParentMinimumHeight();
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return layoutRows(QRect(0, 0, width, 0), false);
}

int FlowLayout::layoutRows(const QRect& rect, bool apply) const {
    int x = rect.left();
    int y = rect.top();
    int rowHeight = 0;
    const int right = rect.left() + rect.width();
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int w = std::min(hint.width(), std::max(rect.width(), item->minimumSize().width()));
        int h = hint.height();
        if (item->hasHeightForWidth()) {
            h = std::max(h, item->heightForWidth(w));
        }
        if (x + w > right && rowHeight > 0) {
            x = rect.left();
            y += rowHeight + vSpacing_;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(x, y, w, h));
        }
        x += w + hSpacing_;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight - rect.top();
}

void FlowLayout::syncParentMinimumHeight() {
    QWidget* parent = parentWidget();
    if (parent == nullptr || parent->isWindow() || parent->layout() != this) {
        return;
    }
    const int h = parent->heightForWidth(parent->width());
    if (h >= 0 && h != parent->minimumHeight()) {
        parent->setMinimumHeight(h);
    }
}

}  // namespace tandra
