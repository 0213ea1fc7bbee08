#include "widgets/dialog_body.h"

#include <algorithm>

#include <QEvent>
#include <QScrollBar>

#include "theme/wheel_guard.h"

namespace tandra {

DialogBody::DialogBody(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("DialogBody"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    wheelguard::install(this);
}

bool DialogBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

int DialogBody::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (content == nullptr) {
        return 0;
    }
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(inner)
                                                    : content->sizeHint().height();
    return std::max(height, content->minimumSizeHint().height()) + m.top() + m.bottom();
}

QSize DialogBody::sizeHint() const {
    const QWidget* content = widget();
    if (content == nullptr) {
        return QScrollArea::sizeHint();
    }
    const QMargins m = contentsMargins();
    const int width = m.left() + content->sizeHint().width() + m.right();
    return {width, heightForWidth(width)};
}

QSize DialogBody::minimumSizeHint() const {
    const QWidget* content = widget();
    if (content == nullptr) {
        return QAbstractScrollArea::minimumSizeHint();
    }
    const QMargins m = contentsMargins();
    const int width = m.left() + verticalScrollBar()->sizeHint().width() +
                      content->minimumSizeHint().width() + m.right();
    return {width, std::min(heightForWidth(width), 160)};
}

}  // namespace tandra
