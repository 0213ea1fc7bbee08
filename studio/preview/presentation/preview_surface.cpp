#include "preview/presentation/preview_surface.h"

#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tandra {

PreviewSurface::PreviewSurface(QWindow* parent) : QWindow(parent) {
    setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus);
    // Nothing of Qt draws here: the renderer's surface owns the window's pixels.
    setSurfaceType(QSurface::RasterSurface);
}

NativeWindow PreviewSurface::nativeWindow() {
    NativeWindow native;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) {
        return native;
    }
    create();
    native.kind = 2;
    native.handle = static_cast<quint64>(winId());
    native.display = x11->display();
    return native;
}

QSize PreviewSurface::pixelSize() const {
    const double ratio = devicePixelRatio();
    return {std::max(1, static_cast<int>(std::lround(width() * ratio))),
            std::max(1, static_cast<int>(std::lround(height() * ratio)))};
}

void PreviewSurface::watch(QWidget* container) {
    if (container) {
        container->installEventFilter(this);
    }
}

bool PreviewSurface::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && isVisible() && !emittingHide_) {
        // The container owns this window: a listener that destroys it destroys both.
        const QPointer<QObject> guard(watched);
        const QPointer<PreviewSurface> self(this);
        emittingHide_ = true;
        emit aboutToHide();
        if (!self || !guard) {
            return true;  // gone while its hide was told: nothing to deliver
        }
        emittingHide_ = false;
    }
    return QWindow::eventFilter(watched, event);
}

void PreviewSurface::exposeEvent(QExposeEvent* event) {
    QWindow::exposeEvent(event);
    if (isExposed()) {
        emit exposed();
    }
}

}  // namespace tandra
