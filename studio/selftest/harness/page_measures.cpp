#include "selftest/harness/page_measures.h"

#include <QWidget>

#include <algorithm>

namespace tandra::selftest {

bool shownOnPage(const QWidget& widget, const QWidget& page) {
    return widget.isVisibleTo(&page) && !widget.isWindow();
}

int rightEdgeInPage(const QWidget& widget, const QWidget& page) {
    return widget.mapTo(&page, QPoint(widget.width(), 0)).x();
}

bool innermostPast(const QWidget& widget, const QWidget& page, int limit) {
    if (rightEdgeInPage(widget, page) <= limit) {
        return false;
    }
    const QList<QWidget*> children = widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::none_of(children.begin(), children.end(), [&](const QWidget* child) {
        return shownOnPage(*child, page) && rightEdgeInPage(*child, page) > limit;
    });
}

}  // namespace tandra::selftest
