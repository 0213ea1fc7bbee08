// The preview's frame tick: it redraws at the canvas's frame rate only while the picture moves
// by itself, and not at all while nobody can see it.

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "preview/widget/preview_widget.h"

namespace tandra {
namespace {

constexpr int kHiddenIntervalMs = 1000;
constexpr qint64 kOverlayEveryMs = 250;

}  // namespace

bool PreviewWidget::wantsFrames() const {
    return geometry_.pictureMoving(editedScene());
}

void PreviewWidget::updateFrameTimer() {
    if (!frameTimer_) {
        frameTimer_ = new QTimer(this);
        frameTimer_->setObjectName(QStringLiteral("frameTimer"));
        frameTimer_->setTimerType(Qt::PreciseTimer);
        connect(frameTimer_, &QTimer::timeout, this, &PreviewWidget::frameTick);
    }
    const QJsonObject fps = geometry_.canvas().value("fps").toObject();
    const double num = fps.value("num").toDouble(60);
    const double den = fps.value("den").toDouble(1);
    frameIntervalExact_ = 1000.0 / std::max(1.0, num / std::max(1.0, den));
    frameIntervalMs_ = std::max(8, static_cast<int>(frameIntervalExact_));
    if (wantsFrames() && !previewHidden()) {
        if (!frameTimer_->isActive()) {
            frameTimer_->start(obscured_ ? kHiddenIntervalMs : frameIntervalMs_);
        }
    } else {
        frameTimer_->stop();
    }
}

bool PreviewWidget::overlayDue() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastOverlayMs_ < kOverlayEveryMs) {
        return false;
    }
    lastOverlayMs_ = now;
    return true;
}

void PreviewWidget::frameTick() {
    if (previewHidden()) {
        frameTimer_->stop();
        return;
    }
    const bool moving = wantsFrames();
    // No core state tells a busy studio (live, recording) apart yet: a hidden preview ticks
    // once a second while its picture moves, else not at all.
    if (obscured_) {
        if (moving) {
            if (frameTimer_->interval() != kHiddenIntervalMs) {
                frameTimer_->setInterval(kHiddenIntervalMs);
            }
        } else {
            frameTimer_->stop();
        }
        return;
    }
    if (frameTimer_->interval() != frameIntervalMs_) {
        frameTimer_->setInterval(frameIntervalMs_);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!gpuPresenting_) {
        // The renderer's own frames repaint the widget; the tick fills in when they stop.
        if (now - lastPaintMs_ > 3 * static_cast<qint64>(frameIntervalMs_)) {
            update();
        }
    } else if (!needsVerticalLayout() && needsPlaceholders() && overlayDue()) {
        scheduleOverlay();
    }
    if (!moving) {
        frameTimer_->stop();
    }
}

}  // namespace tandra
