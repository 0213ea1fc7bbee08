#include "preview/presentation/overlay_window.h"

#include <QBitmap>
#include <QPainter>
#include <QRegion>

namespace tandra {

OverlayWindow::OverlayWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PreviewOverlay"));
    // Its own X window, stacked over the presenter's; clicks go to the preview beneath.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void OverlayWindow::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        picture_ = QImage();
        hide();
        return;
    }
    // The shape in widget pixels: where anything is drawn.
    const QSize logical = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    QImage alpha = picture.createAlphaMask();
    if (alpha.size() != logical) {
        alpha = alpha.scaled(logical);
    }
    const QRegion shape(QBitmap::fromImage(alpha));
    if (shape.isEmpty()) {
        picture_ = QImage();
        hide();
        return;
    }
    picture_ = picture;
    setMask(shape);
    show();
    raise();
    update();
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(rect()), picture_);
}

}  // namespace tandra
