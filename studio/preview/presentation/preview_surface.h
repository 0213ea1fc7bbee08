#pragma once
// The native window the core's renderer presents a canvas into: a frameless child window that
// takes no focus and lets every mouse event fall through to the preview under it. It tells its
// owner when it becomes visible (so the presenter draws again) and, through the container it
// watches, just before it hides (so its window is let go before it goes).

#include <QPointer>
#include <QSize>
#include <QWindow>

namespace tandra {

// What the renderer's binding takes: kind 0 no native window (the offscreen platform, Wayland),
// 2 an X11 window id with the Display* it was made on.
struct NativeWindow {
    qint32 kind = 0;
    quint64 handle = 0;
    void* display = nullptr;
};

class PreviewSurface : public QWindow {
    Q_OBJECT

  public:
    explicit PreviewSurface(QWindow* parent = nullptr);

    // Makes the native window first; kind 0 where the platform has none to give.
    NativeWindow nativeWindow();
    // The window's size in device pixels, each side rounded and at least 1.
    QSize pixelSize() const;
    // Filters the container's events, so a hide of it is told before it happens.
    void watch(QWidget* container);

  signals:
    void exposed();
    void aboutToHide();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

  private:
    bool emittingHide_ = false;
};

}  // namespace tandra
