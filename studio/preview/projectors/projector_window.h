#pragma once
// A projector: a top-level window of its own showing one live picture of the studio (the
// program, the studio-mode preview scene, one scene or one source), full screen on a chosen
// screen or in an ordinary window. The core renders a projector of its own for each window, at
// the window's size in device pixels; the window copies each new picture back and paints it.
// Where the platform gives native windows the core presents the picture straight into a child
// window over the projector instead, and the window goes back to copied pictures when that
// fails, no picture comes within 3 s, or the window is about to hide.
// Projectors are never remembered: the studio starts without any, and closing the main window
// closes them.

#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QTimer;

struct TandraRenderer;

namespace tandra {

class CoreClient;
class PreviewSurface;

// What a projector shows.
enum class ProjectorKind : int {
    Program = 0,  // the main canvas's program (no target)
    Preview = 1,  // the studio-mode preview scene (no target)
    Scene = 2,    // a scene id
    Source = 3,   // a source id
};

class ProjectorWindow : public QWidget {
    Q_OBJECT

  public:
    using RendererProvider = std::function<TandraRenderer*()>;

    // The client and the renderer every projector talks to; a null client closes every
    // projector (the main window closing).
    static void setContext(CoreClient* client, RendererProvider provider);
    // A client and a renderer exist; asking may start the preview's renderer.
    static bool available();
    // A new window shown full screen on `screen` (or windowed without one); null when projectors
    // are unavailable or the core refused the target.
    static ProjectorWindow* open(ProjectorKind kind, const QString& target, QScreen* screen);
    // The windows still open, in the order they were opened.
    static QList<ProjectorWindow*> openWindows();
    static void closeAll();
    // Tells the GUI thread that projector `projector` has a new picture (any thread may call
    // it); false when a notice for it is still on its way, so one is pending at a time.
    static bool postFrameNotice(quint32 projector);
    // Whether a source of this type has a live picture a projector can show.
    static bool canShowSource(const QString& typeId);

    ProjectorWindow(CoreClient* client, TandraRenderer* renderer, ProjectorKind kind,
                    const QString& target, QScreen* screen);
    ~ProjectorWindow() override;

    ProjectorKind kind() const { return kind_; }
    QString target() const { return target_; }
    bool fullscreen() const { return !screen_.isNull(); }
    quint32 projectorId() const { return projectorId_; }
    // "Program", "Preview" or the shown scene's or source's name.
    QString title() const;
    void updateTitle();
    // A scene or source projector whose target left the collection closes.
    void closeIfTargetGone();
    // Tells the core the size to render at: the window's in device pixels, 0 x 0 while hidden;
    // sent only when it changed.
    void pushSize();
    // Copies the core's newest picture when its number is new, and repaints.
    void pullFrame();
    QSize lastSize() const { return lastSize_; }
    // The picture copied last; null while none came or the core presents into the window.
    const QImage& currentPicture() const { return image_; }
    quint64 paintedCount() const { return paintedCount_; }
    QJsonObject stats() const;
    // The core draws into the projector's native window now; and whether that was given up for
    // the rest of the window's life.
    bool presenting() const { return presenting_; }
    bool readBackOnly() const { return readBackOnly_; }
    // The number under which the renderer keeps the projector's window.
    quint32 presentTarget() const { return 1000 + projectorId_; }

  protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Tries to have the core present into a native child window over the whole projector.
    void startGpuPresent();
    // Watches the presentation: back to copied pictures on a failure or without a first picture
    // within 3 s (waiting for the binding or for visibility does not count).
    void checkGpuPresent();
    // `hide`: hide the child window too (not when it is hiding already).
    void fallBackToReadBack(bool forGood, bool hide = true);

    CoreClient* client_ = nullptr;
    TandraRenderer* renderer_ = nullptr;
    ProjectorKind kind_;
    QString target_;
    QPointer<QScreen> screen_;
    quint32 projectorId_ = 0;
    QImage image_;
    quint64 lastFrameNumber_ = 0;
    quint64 paintedCount_ = 0;
    QSize lastSize_{-1, -1};
    PreviewSurface* surface_ = nullptr;
    QWidget* surfaceContainer_ = nullptr;
    bool presenting_ = false;
    bool readBackOnly_ = false;
    QTimer* watchTimer_ = nullptr;
    qint64 setupSinceMs_ = 0;
};

}  // namespace tandra
