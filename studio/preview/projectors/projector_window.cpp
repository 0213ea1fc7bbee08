#include "preview/projectors/projector_window.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <mutex>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/presentation/present_policy.h"
#include "preview/presentation/preview_surface.h"
#include "preview/widget/preview_widget.h"
#include "preview/projectors/projector_menu.h"

namespace tandra {
namespace {

struct ProjectorContext {
    CoreClient* client = nullptr;
    ProjectorWindow::RendererProvider rendererProvider;
};

ProjectorContext& context() {
    static ProjectorContext instance;
    return instance;
}

// GUI thread only: the windows in opening order, and the windows by the core's projector id.
QList<QPointer<ProjectorWindow>>& openList() {
    static QList<QPointer<ProjectorWindow>> list;
    return list;
}

QHash<quint32, QPointer<ProjectorWindow>>& idTable() {
    static QHash<quint32, QPointer<ProjectorWindow>> table;
    return table;
}

// The projectors with a notice on its way to the GUI thread: one at a time each, however fast
// the core draws (a slow GUI thread would otherwise pile them up).
std::mutex& pendingLock() {
    static std::mutex lock;
    return lock;
}

QSet<quint32>& pendingNotices() {
    static QSet<quint32> pending;
    return pending;
}

// Called on one of the core's rendering threads: it only queues the id for the GUI thread.
void projectorFrameReady(void*, uint32_t projector) {
    ProjectorWindow::postFrameNotice(projector);
}

// Qt's events for a window moved to another screen and for a changed pixel ratio.
constexpr int kScreenChangeInternal = 216;
constexpr int kDevicePixelRatioChange = 222;

}  // namespace

void ProjectorWindow::setContext(CoreClient* client, RendererProvider provider) {
    ProjectorContext& ctx = context();
    ctx.rendererProvider = {};
    ctx.rendererProvider = std::move(provider);
    ctx.client = client;
    if (!client) {
        // The renderer goes with the main window: the windows go now, not at the next turn of
        // the event loop, so none of them reaches a freed renderer.
        closeAll();
        for (ProjectorWindow* window : openWindows()) {
            delete window;
        }
    }
}

bool ProjectorWindow::available() {
    const ProjectorContext& ctx = context();
    return ctx.client && ctx.rendererProvider && ctx.rendererProvider() != nullptr;
}

ProjectorWindow* ProjectorWindow::open(ProjectorKind kind, const QString& target, QScreen* screen) {
    if (!available()) {
        return nullptr;
    }
    const ProjectorContext& ctx = context();
    auto* window = new ProjectorWindow(ctx.client, ctx.rendererProvider(), kind, target, screen);
    if (window->projectorId() == 0) {
        delete window;
        return nullptr;
    }
    openList().append(window);
    if (screen) {
        window->showFullScreen();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
    return window;
}

QList<ProjectorWindow*> ProjectorWindow::openWindows() {
    QList<QPointer<ProjectorWindow>>& list = openList();
    list.removeIf([](const QPointer<ProjectorWindow>& window) { return window.isNull(); });
    QList<ProjectorWindow*> windows;
    for (const QPointer<ProjectorWindow>& window : list) {
        windows << window.data();
    }
    return windows;
}

void ProjectorWindow::closeAll() {
    for (ProjectorWindow* window : openWindows()) {
        window->close();
    }
}

bool ProjectorWindow::postFrameNotice(quint32 projector) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return false;
    }
    {
        std::lock_guard guard(pendingLock());
        if (pendingNotices().contains(projector)) {
            return false;
        }
        pendingNotices().insert(projector);
    }
    QMetaObject::invokeMethod(
        app,
        [projector] {
            {
                std::lock_guard guard(pendingLock());
                pendingNotices().remove(projector);
            }
            // A window that has gone meanwhile is simply not found.
            const QPointer<ProjectorWindow> window = idTable().value(projector);
            if (window) {
                window->pullFrame();
            }
        },
        Qt::QueuedConnection);
    return true;
}

bool ProjectorWindow::canShowSource(const QString& typeId) {
    return !typeId.isEmpty() && core_projector_source_supported(typeId.toUtf8().constData()) == 1;
}

ProjectorWindow::ProjectorWindow(CoreClient* client, TandraRenderer* renderer, ProjectorKind kind,
                                 const QString& target, QScreen* screen)
    : client_(client), renderer_(renderer), kind_(kind), target_(target), screen_(screen) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("Projector"));
    setMinimumSize(160, 90);
    setFocusPolicy(Qt::StrongFocus);

    if (renderer_ && client_) {
        const QByteArray id = target_.toUtf8();
        projectorId_ = core_projector_open(
            renderer_, client_->handle(), static_cast<int32_t>(kind_),
            target_.isEmpty() ? nullptr : id.constData(), &projectorFrameReady, nullptr);
    }
    if (projectorId_ != 0) {
        idTable().insert(projectorId_, this);
    }
    updateTitle();
    if (client_) {
        connect(client_, &CoreClient::changed, this, [this] {
            updateTitle();
            closeIfTargetGone();
        });
    }
    if (screen) {
        setWindowFlag(Qt::FramelessWindowHint);
        create();
        windowHandle()->setScreen(screen);
        setGeometry(screen->geometry());
        // A projector whose screen is unplugged closes with it.
        connect(screen, &QObject::destroyed, this, &QWidget::close);
    } else {
        resize(960, 540);
    }
}

ProjectorWindow::~ProjectorWindow() {
    if (renderer_ && projectorId_ != 0) {
        // The window goes with this widget: unbinding returns once nothing more is drawn in it.
        if (presenting_) {
            core_surface_bind(renderer_, presentTarget(), 0, nullptr, nullptr, 0, 0);
        }
        core_projector_close(renderer_, projectorId_);
    }
    if (projectorId_ != 0) {
        idTable().remove(projectorId_);
    }
}

QString ProjectorWindow::title() const {
    switch (kind_) {
        case ProjectorKind::Program:
            return tr("Program");
        case ProjectorKind::Preview:
            return tr("Preview");
        case ProjectorKind::Scene:
        case ProjectorKind::Source:
            return client_ ? client_->readers().displayName(target_) : target_;
    }
    return {};
}

void ProjectorWindow::updateTitle() {
    const QString text = tr("%1 \u2013 Projector").arg(title());
    if (text != windowTitle()) {
        setWindowTitle(text);
    }
}

void ProjectorWindow::closeIfTargetGone() {
    if (!client_) {
        return;
    }
    if ((kind_ == ProjectorKind::Scene && client_->readers().scene(target_).isEmpty()) ||
        (kind_ == ProjectorKind::Source && client_->readers().source(target_).isEmpty())) {
        close();
    }
}

void ProjectorWindow::pushSize() {
    if (!renderer_ || projectorId_ == 0) {
        return;
    }
    QSize size(0, 0);
    if (isVisible()) {
        const double ratio = devicePixelRatioF();
        size = QSize(qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio)));
    }
    if (size == lastSize_) {
        return;
    }
    lastSize_ = size;
    core_projector_resize(renderer_, projectorId_, static_cast<uint32_t>(size.width()),
                          static_cast<uint32_t>(size.height()));
}

void ProjectorWindow::pullFrame() {
    if (!renderer_ || projectorId_ == 0 || presenting_) {
        return;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    uint64_t number = 0;
    if (core_projector_frame(renderer_, projectorId_, nullptr, 0, &w, &h, &number) == 2) {
        // Its scene or source is gone.
        close();
        return;
    }
    if (w == 0 || h == 0 || number == lastFrameNumber_) {
        return;
    }
    if (image_.width() != static_cast<int>(w) || image_.height() != static_cast<int>(h)) {
        image_ = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    }
    if (core_projector_frame(renderer_, projectorId_, image_.bits(),
                             static_cast<uint64_t>(image_.sizeInBytes()), &w, &h, &number) == 0) {
        lastFrameNumber_ = number;
        update();
    }
}

QJsonObject ProjectorWindow::stats() const {
    if (!renderer_ || projectorId_ == 0) {
        return {};
    }
    char* text = core_projector_stats(renderer_, projectorId_);
    const QJsonObject answer =
        QJsonDocument::fromJson(text ? QByteArray(text) : QByteArray("{}")).object();
    core_free_string(text);
    return answer;
}

bool ProjectorWindow::event(QEvent* event) {
    const int type = static_cast<int>(event->type());
    if (type == kScreenChangeInternal || type == kDevicePixelRatioChange) {
        pushSize();
        if (presenting_) {
            update();
        }
    }
    return QWidget::event(event);
}

void ProjectorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (fullscreen()) {
        close();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ProjectorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && fullscreen()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProjectorWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (presenting_ || image_.isNull()) {
        return;
    }
    // The picture keeps the shape of what it shows; the black shows as bars beside it.
    QImage picture = image_;
    const double ratio = devicePixelRatioF();
    picture.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF((width() - image_.width() / ratio) * 0.5,
                              (height() - image_.height() / ratio) * 0.5),
                      picture);
    ++paintedCount_;
}

void ProjectorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The core resizes the bound window with the projector's size.
    if (surfaceContainer_) {
        surfaceContainer_->setGeometry(rect());
    }
    pushSize();
}

void ProjectorWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // A projector opened from here shows the same picture elsewhere and takes this one's place.
    const QPointer<ProjectorWindow> self = this;
    addProjectorMenu(&menu, kind_, target_, QString(), [self] {
        if (self) {
            self->close();
        }
    });
    menu.addSeparator();
    menu.addAction(tr("Close projector"), this, &QWidget::close);
    menu.exec(event->globalPos());
}

void ProjectorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pushSize();
    QTimer::singleShot(0, this, &ProjectorWindow::startGpuPresent);
}

void ProjectorWindow::startGpuPresent() {
    if (!renderer_ || projectorId_ == 0 || presenting_ || readBackOnly_ || !isVisible() ||
        !PreviewWidget::presentsNatively()) {
        return;
    }
    if (presentPolicy::envOverride() != 1) {
        char* adapter = core_renderer_adapter_key(renderer_);
        const QString key =
            presentPolicy::keyFromAdapter(adapter ? QString::fromUtf8(adapter) : QString());
        core_free_string(adapter);
        // Not for good: the next show asks again.
        if (key.isEmpty() || !presentPolicy::allowed(key)) {
            return;
        }
    }
    if (!surface_) {
        surface_ = new PreviewSurface;
        surfaceContainer_ = QWidget::createWindowContainer(surface_, this);
        surfaceContainer_->setObjectName(QStringLiteral("ProjectorSurface"));
        surfaceContainer_->setAttribute(Qt::WA_TransparentForMouseEvents);
        surfaceContainer_->setFocusPolicy(Qt::NoFocus);
        connect(surface_, &PreviewSurface::exposed, this, [this] {
            if (presenting_) {
                core_surface_wake(renderer_, presentTarget(), 0);
            }
        });
        surface_->watch(surfaceContainer_);
        // Let go of the window before it hides.
        connect(
            surface_, &PreviewSurface::aboutToHide, this,
            [this] {
                if (presenting_) {
                    fallBackToReadBack(false, false);
                }
            },
            Qt::DirectConnection);
    }
    surfaceContainer_->setGeometry(rect());
    surfaceContainer_->show();
    const NativeWindow native = surface_->nativeWindow();
    if (native.kind == 0) {
        fallBackToReadBack(true);
        return;
    }
    const QSize pixels = surface_->pixelSize();
    if (core_surface_bind(renderer_, presentTarget(), native.handle, native.display, nullptr,
                          static_cast<uint32_t>(pixels.width()),
                          static_cast<uint32_t>(pixels.height())) != 0) {
        fallBackToReadBack(true);
        return;
    }
    presenting_ = true;
    setupSinceMs_ = QDateTime::currentMSecsSinceEpoch();
    if (!watchTimer_) {
        watchTimer_ = new QTimer(this);
        connect(watchTimer_, &QTimer::timeout, this, &ProjectorWindow::checkGpuPresent);
    }
    watchTimer_->setInterval(100);
    watchTimer_->start();
    update();
}

void ProjectorWindow::checkGpuPresent() {
    if (!presenting_) {
        watchTimer_->stop();
        return;
    }
    const int state = core_surface_state(renderer_, presentTarget());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (state < 0) {
        char* text = core_surface_error(renderer_, presentTarget());
        qInfo("[projector] \"%s\" can't be drawn on the graphics card (%s); painting it read back",
              title().toLocal8Bit().constData(), text ? text : "");
        core_free_string(text);
        fallBackToReadBack(true);
    } else if (state == 1) {
        watchTimer_->setInterval(500);
        setupSinceMs_ = 0;
    } else if (state == 2 || state == 3) {
        // Waiting for the binding or for the window to be seen does not count.
        setupSinceMs_ = now;
    } else if (setupSinceMs_ != 0 && now - setupSinceMs_ > 3000) {
        char* text = core_surface_status(renderer_, presentTarget());
        qInfo(
            "[projector] \"%s\" never showed a picture on the graphics card (%s); painting it "
            "read back",
            title().toLocal8Bit().constData(), text ? text : "");
        core_free_string(text);
        fallBackToReadBack(true);
    }
}

void ProjectorWindow::fallBackToReadBack(bool forGood, bool hide) {
    if (renderer_ && projectorId_ != 0) {
        core_surface_bind(renderer_, presentTarget(), 0, nullptr, nullptr, 0, 0);
    }
    if (watchTimer_) {
        watchTimer_->stop();
    }
    presenting_ = false;
    if (surfaceContainer_ && hide) {
        surfaceContainer_->hide();
    }
    readBackOnly_ = readBackOnly_ || forGood;
    // The core is told the size again, so copied pictures come again.
    lastSize_ = QSize(-1, -1);
    pushSize();
    update();
}

void ProjectorWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pushSize();
}

}  // namespace tandra
