#include "selftest/harness/layout_size.h"

#include <QWidget>

#include <algorithm>

namespace tandra::selftest {
namespace {

// One dimension: nothing for an ignored policy, the minimum hint for one that may shrink, else the
// larger of the two hints.
int smallest(QSizePolicy::Policy policy, int hint, int minimumHint) {
    if (policy == QSizePolicy::Ignored) {
        return 0;
    }
    if (policy & QSizePolicy::ShrinkFlag) {
        return minimumHint;
    }
    return std::max(hint, minimumHint);
}

}  // namespace

QSize smallestLayoutSize(const QWidget& widget) {
    const QSizePolicy policy = widget.sizePolicy();
    const QSize hint = widget.sizeHint();
    const QSize minimumHint = widget.minimumSizeHint();
    QSize size(smallest(policy.horizontalPolicy(), hint.width(), minimumHint.width()),
               smallest(policy.verticalPolicy(), hint.height(), minimumHint.height()));
    size = size.boundedTo(widget.maximumSize());
    if (widget.minimumWidth() > 0) {
        size.setWidth(widget.minimumWidth());
    }
    if (widget.minimumHeight() > 0) {
        size.setHeight(widget.minimumHeight());
    }
    return size.expandedTo(QSize(0, 0));
}

}  // namespace tandra::selftest
