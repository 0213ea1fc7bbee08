#include "inspector/width_watch.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace tandra {

WidthWatch::WidthWatch(QWidget* watched, std::function<void()> changed)
    : QObject(watched), changed_(std::move(changed)) {
    watched->installEventFilter(this);
}

bool WidthWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        if (width != width_) {
            width_ = width;
            if (changed_) {
                changed_();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tandra
