#include "theme/studio/vision_overlay.h"

#include <QPainter>

#include "theme/colour/colour.h"

namespace tandra {

VisionOverlay::VisionOverlay(QWidget* source, QWidget* parent) : QWidget(parent), source_(source) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &VisionOverlay::refresh);
}

VisionOverlay::~VisionOverlay() = default;

void VisionOverlay::setMode(int mode) {
    mode_ = mode;
    if (mode == int(VisionMode::Typical)) {
        timer_.stop();
        hide();
        return;
    }
    refresh();
    show();
    raise();
    timer_.start();
}

void VisionOverlay::refresh() {
    if (mode_ == int(VisionMode::Typical) || !source_)
        return;
    setGeometry(source_->geometry());
    image_ = source_->grab().toImage();
    colour::simulate(image_, static_cast<colour::Deficiency>(mode_));
    update();
}

void VisionOverlay::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), image_);
}

}  // namespace tandra
