#include "panels/web_mark_delegate.h"

#include <QPaintDevice>
#include <QPainter>

#include "panels/web_marks.h"

namespace tandra {

void WebMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(kWarningRole).toString().isEmpty()) {
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(QPoint(option.rect.right() - 22, option.rect.center().y() - 7),
                        webWarningPixmap(ratio));
}

}  // namespace tandra
