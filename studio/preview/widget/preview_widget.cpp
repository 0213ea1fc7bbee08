#include "preview/widget/preview_widget.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/graphics_card_choice.h"
#include "ffi/tandra_core.h"
#include "preview/widget/label_card.h"
#include "preview/geometry/layer_now.h"
#include "preview/presentation/frame_placement.h"
#include "preview/presentation/overlay_window.h"
#include "preview/geometry/picture_cache.h"
#include "preview/presentation/present_policy.h"
#include "preview/presentation/preview_surface.h"
#include "preview/geometry/shown_text.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kCanvasInset = 16;

bool forcedCompatible = false;
int hiddenCache = -1;  // "preview/hidden" not read yet

QList<PreviewWidget*>& allPreviews() {
    static QList<PreviewWidget*> previews;
    return previews;
}

QString takeCoreText(char* text) {
    return QString::fromUtf8(takeCoreString(text));
}

// TANDRA_PRESENT_DEBUG set at all: presentation diagnostics go to the log.
bool presentDebug() {
    static const bool on = qEnvironmentVariableIsSet("TANDRA_PRESENT_DEBUG");
    return on;
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

PreviewWidget::PreviewWidget(CoreClient& core, QWidget* parent, bool vertical)
    : QWidget(parent),
      core_(core),
      vertical_(vertical),
      geometry_(core.readers(), vertical ? 2 : 1) {
    setObjectName(QStringLiteral("PreviewHost"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MouseTracking);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            [this] { updateGeometry(); });
    connect(&core_, &CoreClient::layerSelectionChanged, this, [this] {
        placeToolbar();
        update();
    });
    connect(&core_, &CoreClient::changed, this, &PreviewWidget::upkeepSelection);
    // Every paint covers the whole widget with the backdrop first: nothing under it need be
    // painted for a frame, unless the theme's backdrop lets it show through.
    const auto markOpaque = [this] {
        setAttribute(Qt::WA_OpaquePaintEvent,
                     ThemeManager::instance().color("color.preview.backdrop").alpha() == 255);
    };
    markOpaque();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this, markOpaque] {
        markOpaque();
        update();
    });
    // A source that changed its size moves the marks drawn over it.
    connect(this, &PreviewWidget::liveSizesChanged, this, &PreviewWidget::scheduleOverlay);
    // Its marks may reach past the canvas, which a new picture alone doesn't repaint.
    connect(this, &PreviewWidget::liveSizesChanged, this, [this] {
        if (!gpuPresenting_) {
            update();
        }
    });
    if (vertical_) {
        buildFitBadge();
        placeFitBadge();
    }
    updateFrameTimer();
    allPreviews().append(this);
}

PreviewWidget::~PreviewWidget() {
    // The window may still change its visibility while the widget base goes.
    disconnect(trackedVisibility_);
    allPreviews().removeAll(this);
    // The window goes with this widget: unbinding returns once nothing more is shown in it.
    if (ownRenderer_ && gpuPresenting_) {
        core_surface_bind(ownRenderer_, surfaceId_, 0, nullptr, nullptr, 0, 0);
        presentPolicy::markActive(boundAdapterKey_, false);
    }
    // The vertical preview's renderer is the main preview's: it goes with that one.
    if (!ownRenderer_ || vertical_) {
        return;
    }
    // Previews presenting through this renderer let their windows go while it still lives, and
    // forget it.
    for (PreviewWidget* other : allPreviews()) {
        if (other->ownRenderer_ == ownRenderer_) {
            if (other->gpuPresenting_) {
                other->stopGpuPresent(QString(), false, true);
            }
            other->ownRenderer_ = nullptr;
        }
    }
    if (sizeRenderer_) {
        SceneGeometry::setLiveSizeProvider(nullptr, {});
        std::lock_guard lock(sizeRenderer_->lock);
        sizeRenderer_->renderer = nullptr;
    }
    // Each setter waits for a running call, so no callback reaches this widget afterwards.
    core_renderer_set_frame_callback(ownRenderer_, nullptr, nullptr);
    core_renderer_set_media_callback(ownRenderer_, nullptr, nullptr);
    core_renderer_set_live_size_callback(ownRenderer_, nullptr, nullptr);
    core_renderer_free(ownRenderer_);
}

bool PreviewWidget::presentsNatively() {
    return !forcedCompatible && QGuiApplication::platformName() == QLatin1String("xcb");
}

void PreviewWidget::forceCompatiblePresentation() {
    forcedCompatible = true;
}

int PreviewWidget::gpuPriority() {
    bool ok = false;
    const int stored = QSettings().value("performance/gpuPriority", 0).toInt(&ok);
    return ok && stored >= 0 && stored <= 2 ? stored : 0;
}

void PreviewWidget::applyGpuPriority() {
    core_set_gpu_priority(gpuPriority());
}

void PreviewWidget::setGpuPriority(int priority) {
    QSettings().setValue("performance/gpuPriority", priority >= 0 && priority <= 2 ? priority : 0);
    applyGpuPriority();
}

PreviewHiddenSignal* PreviewHiddenSignal::instance() {
    static QPointer<PreviewHiddenSignal> made;
    if (!made) {
        made = new PreviewHiddenSignal;
        made->setParent(QCoreApplication::instance());
    }
    return made;
}

void paintPreviewHidden(QPainter* painter, const QRectF& rect) {
    painter->save();
    ThemeManager& theme = ThemeManager::instance();
    painter->fillRect(rect, theme.color("color.preview.backdrop"));
    QFont font = painter->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(theme.color("color.text"));
    painter->drawText(rect.adjusted(24, 0, -24, -(rect.height() / 2) - 4),
                      Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                      PreviewWidget::tr("Preview hidden"));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(theme.color("color.text.secondary"));
    painter->drawText(rect.adjusted(24, rect.height() / 2 + 6, -24, 0),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                      PreviewWidget::tr("Saving your computer's work. Your stream and recording "
                                        "keep going.\nClick here to show it again."));
    painter->restore();
}

bool PreviewWidget::previewHidden() {
    if (hiddenCache < 0) {
        hiddenCache = QSettings().value("preview/hidden", false).toBool() ? 1 : 0;
    }
    return hiddenCache == 1;
}

void PreviewWidget::setPreviewHidden(bool hidden) {
    const bool was = previewHidden();
    hiddenCache = hidden ? 1 : 0;
    QSettings().setValue("preview/hidden", hidden);
    for (PreviewWidget* preview : allPreviews()) {
        if (preview->ownRenderer_ && !preview->vertical_) {
            core_renderer_set_preview_hidden(preview->ownRenderer_, hidden ? 1 : 0);
        }
        preview->updateFrameTimer();
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        widget->update();
    }
    if (was != hidden) {
        emit PreviewHiddenSignal::instance()->changed(hidden);
    }
}

void PreviewWidget::resetSurfaces() {
    // A copy: deciding again may end another preview's window.
    const QList<PreviewWidget*> previews = allPreviews();
    for (PreviewWidget* preview : previews) {
        preview->gpuFailure_.clear();
        preview->lastAdapterKey_.clear();
        preview->updateSurface();
        preview->update();
    }
}

bool PreviewWidget::event(QEvent* event) {
    // A move to another screen may change the pixel ratio (Qt 6.4 has no event of its own for a
    // ratio change on one screen): the next paint binds the window again at its new size.
    if (event->type() == QEvent::ScreenChangeInternal) {
        if (surfaceContainer_) {
            surfaceContainer_->setGeometry(surfaceRect());
        }
        if (gpuPresenting_ && surface_ && presentDebug()) {
            const QSize pixels = surface_->pixelSize();
            qInfo("[present] scale now %.2f, surface %dx%d px", devicePixelRatioF(), pixels.width(),
                  pixels.height());
        }
        scheduleOverlay();
        update();
    }
    return QWidget::event(event);
}

void PreviewWidget::initGpu() {
    if (vertical_) {
        ownRenderer_ = rendererSource_ ? rendererSource_() : nullptr;
        return;
    }
    if (gpuStartAttempted_) {
        return;
    }
    gpuStartAttempted_ = true;
    if (qgetenv("TANDRA_PREVIEW") == "cpu") {
        gpuStatus_ = tr("CPU preview (TANDRA_PREVIEW=cpu)");
        return;
    }
    // The card the user chose earlier is the core's before it makes the renderer.
    applyKeptGraphicsCardChoice();
    char* error = nullptr;
    ownRenderer_ = core_renderer_new(&error);
    if (!ownRenderer_) {
        gpuStatus_ = tr("CPU preview (no usable GPU: %1)").arg(takeCoreText(error));
        return;
    }
    takeCoreText(error);
    // Screenshots are saved into the media folder from the start; later changes follow below.
    core_renderer_set_shot_dir(ownRenderer_, CoreClient::mediaFolder().toUtf8().constData());
    // The main picture is wanted from the start, at the canvas's size when it has one yet: the
    // renderer draws it before the first paint asks.
    const QSize wanted =
        QSize(static_cast<int>(std::lround(canvasRect().width() * devicePixelRatioF())),
              static_cast<int>(std::lround(canvasRect().height() * devicePixelRatioF())));
    if (wanted.width() >= 2 && wanted.height() >= 2) {
        core_renderer_want(ownRenderer_, core_.handle(), 0, static_cast<uint32_t>(wanted.width()),
                           static_cast<uint32_t>(wanted.height()));
    }
    const QSettings settings;
    core_renderer_set_keep_ready(ownRenderer_,
                                 settings.value("performance/keepReady", false).toBool() ? 1 : 0);
    core_renderer_set_app_active(
        ownRenderer_, QGuiApplication::applicationState() == Qt::ApplicationActive ? 1 : 0);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (ownRenderer_) {
                    core_renderer_set_app_active(ownRenderer_,
                                                 state == Qt::ApplicationActive ? 1 : 0);
                }
            });
    connect(&core_, &CoreClient::mediaFolderChanged, this, [this](const QString& folder) {
        if (ownRenderer_) {
            core_renderer_set_shot_dir(ownRenderer_, folder.toUtf8().constData());
        }
    });
    gpuStatus_ = tr("Starting the GPU\u2026");
    core_renderer_set_frame_callback(ownRenderer_, &PreviewWidget::frameCallback, this);
    core_renderer_set_media_callback(ownRenderer_, &PreviewWidget::mediaCallback, this);
    core_renderer_set_live_size_callback(ownRenderer_, &PreviewWidget::liveSizeCallback, this);
    sizeRenderer_ = std::make_shared<SharedRenderer>();
    sizeRenderer_->renderer = ownRenderer_;
    SceneGeometry::setLiveSizeProvider(
        this, [shared = sizeRenderer_](const QString& sourceId, QSize* size) {
            std::lock_guard lock(shared->lock);
            uint32_t width = 0;
            uint32_t height = 0;
            if (!shared->renderer ||
                core_renderer_source_size(shared->renderer, sourceId.toUtf8().constData(), &width,
                                          &height) != 1) {
                return false;
            }
            if (size) {
                *size = QSize(static_cast<int>(width), static_cast<int>(height));
            }
            return true;
        });
}

void PreviewWidget::followMainPreview(PreviewWidget* main) {
    QPointer<PreviewWidget> guard(main);
    setRendererSource([guard]() -> TandraRenderer* {
        if (!guard) {
            return nullptr;
        }
        guard->initGpu();
        return guard->renderer();
    });
    if (main) {
        connect(main, &PreviewWidget::clockFrame, this, &PreviewWidget::onOtherFrame);
    }
}

void PreviewWidget::hideEvent(QHideEvent* event) {
    // The shared renderer stops drawing the vertical picture nobody sees.
    if (vertical_ && rendererSource_) {
        if (TandraRenderer* renderer = rendererSource_()) {
            core_renderer_release_vertical_want(renderer);
        }
    }
    QWidget::hideEvent(event);
    updateVisibility();
}

void PreviewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWindow* handle = window()->windowHandle();
    if (handle != trackedWindow_) {
        disconnect(trackedVisibility_);
        trackedWindow_ = handle;
        if (handle) {
            trackedVisibility_ = connect(handle, &QWindow::visibilityChanged, this,
                                         &PreviewWidget::updateVisibility);
        }
    }
    updateVisibility();
}

void PreviewWidget::updateVisibility() {
    const QWindow* handle = trackedWindow_;
    const bool seen = isVisible() && (!handle || (handle->visibility() != QWindow::Minimized &&
                                                  handle->visibility() != QWindow::Hidden));
    if (seen == !obscured_) {
        return;
    }
    obscured_ = !seen;
    // The renderer draws no main preview that nobody can see.
    if (ownRenderer_ && !vertical_) {
        core_renderer_set_preview_hidden(ownRenderer_, obscured_ || previewHidden() ? 1 : 0);
    }
    // Seen again, a running tick returns to the frame rate at once.
    if (!obscured_ && frameTimer_ && frameTimer_->isActive()) {
        frameTimer_->setInterval(frameIntervalMs_);
    }
    if (!obscured_) {
        update();
    }
}

void PreviewWidget::frameCallback(void* context) {
    auto* widget = static_cast<PreviewWidget*>(context);
    // Coalesced: while one notice waits on the GUI thread, further frames add nothing.
    if (!widget->framePosted_.exchange(true)) {
        QMetaObject::invokeMethod(widget, "onRendererFrame", Qt::QueuedConnection);
    }
}

void PreviewWidget::mediaCallback(void* context, const char* sourceId) {
    auto* widget = static_cast<PreviewWidget*>(context);
    const QString id = QString::fromUtf8(sourceId);
    QMetaObject::invokeMethod(
        widget, [widget, id] { emit widget->mediaChanged(id); }, Qt::QueuedConnection);
}

void PreviewWidget::liveSizeCallback(void* context, const char* sourceId) {
    auto* widget = static_cast<PreviewWidget*>(context);
    const QString id = QString::fromUtf8(sourceId);
    QMetaObject::invokeMethod(
        widget, [widget, id] { emit widget->liveSizesChanged(id); }, Qt::QueuedConnection);
}

void PreviewWidget::onRendererFrame() {
    framePosted_ = false;
    lastPaintMs_ = nowMs();
    emit clockFrame();
    if (gpuPresenting_) {
        if (gpuStatus_ == tr("Starting the GPU\u2026") && ownRenderer_) {
            const QString card = takeCoreText(core_gpu_status_text(ownRenderer_));
            if (!card.isEmpty()) {
                gpuStatus_ = tr("GPU: %1").arg(card);
                update();  // the status line lies outside the overlay
            }
        }
        // The placeholders over the presented picture follow it, a few times a second.
        if (!needsVerticalLayout() && needsPlaceholders() && overlayDue()) {
            scheduleOverlay();
        }
        emit frameRendered();
        return;
    }
    update(pictureArea());
}

QRect PreviewWidget::surfaceRect() const {
    // The canvas's whole pixels: the renderer's picture fills the window it presents into.
    const QRectF canvas = canvasRect();
    return QRect(QPoint(static_cast<int>(std::ceil(canvas.left())),
                        static_cast<int>(std::ceil(canvas.top()))),
                 QPoint(static_cast<int>(std::floor(canvas.right())) - 1,
                        static_cast<int>(std::floor(canvas.bottom())) - 1));
}

QSize PreviewWidget::surfacePixelSize() const {
    const QRect area = surfaceRect();
    const double ratio = devicePixelRatioF();
    return {std::max(1, static_cast<int>(std::lround(area.width() * ratio))),
            std::max(1, static_cast<int>(std::lround(area.height() * ratio)))};
}

quint64 PreviewWidget::presentedFrames() const {
    if (!gpuPresenting_) {
        return 0;
    }
    TandraRenderer* renderer =
        ownRenderer_ ? ownRenderer_ : (rendererSource_ ? rendererSource_() : nullptr);
    return renderer ? core_present_count(renderer, static_cast<int32_t>(surfaceId_)) : 0;
}

int PreviewWidget::presentTarget() const {
    if (vertical_) {
        return kVerticalTarget;
    }
    return core_.readers().previewScene().isEmpty() ? kProgramTarget : kStudioPreviewTarget;
}

void PreviewWidget::updateSurface() {
    initGpu();
    const QRect area = surfaceRect();
    // A status beginning "CPU" is a compatible-path state (a read error): it stays there.
    bool want = ownRenderer_ && !gpuStatus_.startsWith(QLatin1String("CPU")) &&
                presentsNatively() && gpuFailure_.isEmpty() && isVisible() && !previewHidden() &&
                area.width() >= 2 && area.height() >= 2;
    const int target = presentTarget();
    QString key;
    if (want && presentPolicy::envOverride() != 1) {
        // The policy decides per card and system; no key yet means no device yet.
        key = presentPolicy::keyFromAdapter(takeCoreText(core_renderer_adapter_key(ownRenderer_)));
        if (key.isEmpty()) {
            want = false;
        } else {
            if (key != lastAdapterKey_) {
                lastAdapterKey_ = key;
                surfaceApproved_ = presentPolicy::allowed(key);
            }
            want = surfaceApproved_;
        }
    }
    // Another picture (studio mode turned on or off) is another target: the window is let go
    // and bound again for it.
    if (gpuPresenting_ && (!want || target != static_cast<int>(surfaceId_))) {
        stopGpuPresent(QString(), false, true);
    }
    if (!want) {
        return;
    }
    if (!gpuPresenting_) {
        ensurePresenter(key, target);
        return;
    }
    if (surfaceContainer_->geometry() != area) {
        surfaceContainer_->setGeometry(area);
        scheduleOverlay();  // the overlay follows the window
    }
    const QSize size = surfacePixelSize();
    if (size != boundSize_) {
        // The same window again: only its size changes.
        const NativeWindow native = surface_->nativeWindow();
        core_surface_bind(ownRenderer_, surfaceId_, native.handle, native.display, nullptr,
                          static_cast<uint32_t>(size.width()),
                          static_cast<uint32_t>(size.height()));
        boundSize_ = size;
    }
    wantProgram(size);
}

void PreviewWidget::wantProgram(QSize size) {
    // Keeps the collection linked to the renderer, at the size the program's window shows it.
    // The other targets' pictures are drawn at their windows' sizes.
    if (surfaceId_ == kProgramTarget) {
        core_renderer_want(ownRenderer_, core_.handle(), 0, static_cast<uint32_t>(size.width()),
                           static_cast<uint32_t>(size.height()));
    }
}

void PreviewWidget::ensurePresenter(const QString& adapterKey, int target) {
    boundAdapterKey_ = adapterKey;
    if (!surface_) {
        surface_ = new PreviewSurface;
        surfaceContainer_ = QWidget::createWindowContainer(surface_, this);
        surfaceContainer_->setObjectName(QStringLiteral("PreviewSurface"));
        surfaceContainer_->setAttribute(Qt::WA_TransparentForMouseEvents);
        surfaceContainer_->setFocusPolicy(Qt::NoFocus);
        connect(surface_, &PreviewSurface::exposed, this, &PreviewWidget::onSurfaceExposed);
        connect(surface_, &PreviewSurface::aboutToHide, this, &PreviewWidget::onSurfaceAboutToHide,
                Qt::DirectConnection);
        surface_->watch(surfaceContainer_);
        // Made with the surface, before the window is bound: a native sibling made later
        // would stack the windows anew under the presenter.
        overlayWindow_ = new OverlayWindow(this);
    }
    surfaceContainer_->setGeometry(surfaceRect());
    surfaceContainer_->show();
    surfaceContainer_->lower();
    const NativeWindow native = surface_->nativeWindow();
    if (native.kind == 0) {
        stopGpuPresent(tr("this window system can't be drawn on directly"), true, true);
        return;
    }
    const QSize size = surfacePixelSize();
    const auto number = static_cast<quint32>(target);
    if (core_surface_bind(ownRenderer_, number, native.handle, native.display, nullptr,
                          static_cast<uint32_t>(size.width()),
                          static_cast<uint32_t>(size.height())) != 0) {
        stopGpuPresent(tr("the graphics card couldn't draw into the window"), true, true);
        return;
    }
    surfaceId_ = number;
    boundSize_ = size;
    presentPolicy::markActive(adapterKey, true);
    gpuPresenting_ = true;
    watch_.bound(nowMs());
    if (!presentWatch_) {
        presentWatch_ = new QTimer(this);
        connect(presentWatch_, &QTimer::timeout, this, &PreviewWidget::watchPresenter);
    }
    presentWatch_->setInterval(100);
    presentWatch_->start();
    scheduleOverlay();
    wantProgram(size);
}

void PreviewWidget::stopGpuPresent(const QString& reason, bool remember, bool hide) {
    const bool wasPresenting = gpuPresenting_;
    // Cleared first: hiding the container below tells the surface's hide again.
    gpuPresenting_ = false;
    if (ownRenderer_ && wasPresenting) {
        core_surface_bind(ownRenderer_, surfaceId_, 0, nullptr, nullptr, 0, 0);
        // The preview scene's picture is drawn only while someone shows it.
        if (surfaceId_ == kStudioPreviewTarget) {
            core_renderer_release_studio_preview_want(ownRenderer_);
        }
    }
    if (hide && surfaceContainer_) {
        surfaceContainer_->hide();
    }
    if (overlayWindow_) {
        overlayWindow_->setPicture(QImage());
    }
    if (presentWatch_) {
        presentWatch_->stop();
    }
    if (wasPresenting) {
        presentPolicy::markActive(boundAdapterKey_, false);
    }
    lastFrame_ = QImage();
    if (remember) {
        gpuFailure_ = reason;
        // Tells the status bar's note and remembers the failure for this card and driver.
        presentPolicy::recordFallback(boundAdapterKey_, reason);
        for (PreviewWidget* other : allPreviews()) {
            if (other != this && other->gpuPresenting_) {
                other->gpuFailure_ = reason;
                other->stopGpuPresent(QString(), false, true);
            }
        }
    }
    update();
}

void PreviewWidget::watchPresenter() {
    TandraRenderer* renderer = ownRenderer_;
    if (!gpuPresenting_ || !renderer) {
        presentWatch_->stop();
        return;
    }
    const int state = PresenterWatch::seenState(core_surface_state(renderer, surfaceId_),
                                                surface_ && surface_->isExposed());
    const QString error =
        state < 0 ? takeCoreText(core_surface_error(renderer, surfaceId_)) : QString();
    const WatchStep step = watch_.look(state, error, nowMs());
    for (const QString& line : step.infoLines) {
        qInfo("%s", line.toLocal8Bit().constData());
    }
    if (step.intervalMs > 0) {
        presentWatch_->setInterval(step.intervalMs);
    }
    switch (step.action) {
        case WatchStep::Action::Keep:
            return;
        case WatchStep::Action::NoFirstPicture: {
            const QString status = takeCoreText(core_surface_status(renderer, surfaceId_));
            qWarning("[preview-present] no first picture in 3 s: %s", qPrintable(status));
            break;
        }
        case WatchStep::Action::GiveUp:
            break;
    }
    stopGpuPresent(step.reason, true, true);
}

void PreviewWidget::onSurfaceExposed() {
    if (gpuPresenting_ && ownRenderer_) {
        core_surface_wake(ownRenderer_, surfaceId_, 0);
        scheduleOverlay();
    }
}

void PreviewWidget::onSurfaceAboutToHide() {
    if (gpuPresenting_) {
        stopGpuPresent(QString(), false, false);
    }
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFitBadge();
    placeToolbar();
    if (gpuPresenting_) {
        updateSurface();
    }
}

bool PreviewWidget::drawRendererFrame(QPainter& painter, const QRectF& canvas) {
    if (canvas.width() < 2 || canvas.height() < 2) {
        return false;
    }
    if (!cpuFramesOn_) {
        core_renderer_set_cpu_frames(ownRenderer_, 1);
        cpuFramesOn_ = true;
    }
    const double ratio = devicePixelRatioF();
    const QSize size(std::max(2, static_cast<int>(std::lround(canvas.width() * ratio))),
                     std::max(2, static_cast<int>(std::lround(canvas.height() * ratio))));
    if (frameImage_.size() != size || frameImage_.format() != QImage::Format_RGB32) {
        frameImage_ = QImage(size, QImage::Format_RGB32);
    }
    QElapsedTimer copyTime;
    copyTime.start();
    // Studio mode: the main preview shows the preview scene, which the renderer draws apart
    // from the program; leaving it lets that picture go.
    const bool previewScene = !vertical_ && !core_.readers().previewScene().isEmpty();
    if (!previewScene && showingPreviewScene_) {
        core_renderer_release_studio_preview_want(ownRenderer_);
    }
    if (previewScene != showingPreviewScene_) {
        lastFrame_ = QImage();  // the other picture's last frame is not this one's
    }
    showingPreviewScene_ = previewScene;
    const auto copy = vertical_      ? &core_frame_copy_vertical
                      : previewScene ? &core_frame_copy_studio_preview
                                     : &core_frame_copy_main;
    const int answer = copy(ownRenderer_, core_.handle(), static_cast<uint32_t>(size.width()),
                            static_cast<uint32_t>(size.height()), frameImage_.bits(),
                            static_cast<uint64_t>(frameImage_.sizeInBytes()));
    if (answer == 0) {
        if (gpuStatus_ == tr("Starting the GPU\u2026")) {
            const QString card = takeCoreText(core_gpu_status_text(ownRenderer_));
            if (!card.isEmpty()) {
                gpuStatus_ = tr("GPU: %1").arg(card);
            }
        }
        frameImage_.setDevicePixelRatio(ratio);
        painter.drawImage(framePlacement(canvas, frameImage_.size(), ratio), frameImage_);
        std::swap(frameImage_, lastFrame_);
        QMetaObject::invokeMethod(this, &PreviewWidget::frameRendered, Qt::QueuedConnection);
        if (previewScene) {
            return true;  // the counters follow the program's pictures only
        }
        const qint64 now = nowMs();
        frameStats_.note(core_frame_copy_number(ownRenderer_, vertical_ ? 1 : 0),
                         static_cast<double>(copyTime.nsecsElapsed()) / 1e6, now,
                         frameIntervalMs());
        if (frameStats_.due(now)) {
            qInfo("%s",
                  qPrintable(frameStats_.summary(
                      vertical_ ? QStringLiteral("vertical preview") : QStringLiteral("preview"),
                      now)));
        }
        return true;
    }
    if (answer == 1 || answer == 2) {
        if (lastFrame_.isNull()) {
            return false;
        }
        painter.drawImage(framePlacement(canvas, lastFrame_.size(), lastFrame_.devicePixelRatio()),
                          lastFrame_);
        return true;
    }
    const char* error = core_renderer_last_error(ownRenderer_);
    gpuStatus_ = tr("CPU preview (GPU error: %1)").arg(QString::fromUtf8(error ? error : ""));
    return false;
}

double PreviewWidget::frameIntervalMs() const {
    const QJsonObject fps = core_.readers().mainCanvas().value("fps").toObject();
    const double rate = fps.value("num").toDouble(60) / std::max(fps.value("den").toDouble(1), 1.0);
    return 1000.0 / std::max(rate, 1.0);
}

void PreviewWidget::drawStatus(QPainter& painter) {
    if (gpuStatus_.isEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(statusFont(painter.font()));
    painter.setPen(ThemeManager::instance().color("color.text.secondary"));
    painter.drawText(statusRect(), Qt::AlignLeft | Qt::AlignBottom, gpuStatus_);
    painter.restore();
}

QFont PreviewWidget::statusFont(const QFont& base) {
    QFont font = base;
    const int caption = ThemeManager::instance().number("font.size.caption");
    font.setPixelSize(caption > 0 ? caption : 11);
    return font;
}

QRect PreviewWidget::statusLineRect() const {
    const QRectF area = statusRect();
    const double height = QFontMetricsF(statusFont(font())).height();
    return QRectF(area.left(), area.bottom() - height, area.width(), height)
        .toAlignedRect()
        .adjusted(0, -1, 0, 1);
}

QSize PreviewWidget::minimumSizeHint() const {
    return {160, 90};
}

void PreviewWidget::onOtherFrame() {
    lastPaintMs_ = nowMs();
    update(pictureArea());
}

QString PreviewWidget::editedScene() const {
    return vertical_ ? core_.readers().verticalProgramScene() : core_.readers().mainEditScene();
}

QRectF PreviewWidget::canvasRect() const {
    const QRectF inner =
        QRectF(rect()).adjusted(kCanvasInset, kCanvasInset, -kCanvasInset, -kCanvasInset);
    const double a = geometry_.canvasAspect();
    double w = inner.width();
    double h = w / a;
    if (h > inner.height()) {
        h = inner.height();
        w = h * a;
    }
    QRectF result(0, 0, w, h);
    result.moveCenter(inner.center());
    return result;
}

QRect PreviewWidget::pictureArea() const {
    // The edge's lines lie up to two pixels outside the canvas.
    return canvasRect().toAlignedRect().adjusted(-2, -2, 2, 2).intersected(rect());
}

QTransform PreviewWidget::canvasTransform() const {
    const QRectF canvas = canvasRect();
    QTransform t;
    t.translate(canvas.left(), canvas.top());
    t.scale(canvas.height(), canvas.height());
    // A scene shown fitted lies where the renderer draws it, not over the whole canvas.
    return geometry_.sceneToCanvas(editedScene()) * t;
}

bool PreviewWidget::isPictureItem(const QJsonObject& item) const {
    const QJsonObject content = item.value("content").toObject();
    const QString kind = content.value("kind").toString();
    if (kind == "divider") {
        return false;
    }
    if (kind == "scene") {
        return true;
    }
    return !core_.readers()
                .source(content.value("source").toString())
                .value("type_id")
                .toString()
                .startsWith("tandra.audio_");
}

QString PreviewWidget::canvasId() const {
    return geometry_.canvas().value("id").toString();
}

QJsonArray PreviewWidget::shownItems() const {
    return core_.readers().layoutItems(canvasId(), editedScene());
}

QString PreviewWidget::topItemAt(const QPointF& pos) const {
    const QString scene = editedScene();
    const QJsonArray items = shownItems();
    const QSizeF size = geometry_.sceneSize(scene);
    const QTransform toWidget = canvasTransform();
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        if (!item.value("visible").toBool(true) || !isPictureItem(item) || !isPickable(item)) {
            continue;
        }
        if (itemHit(item, size, toWidget, pos, 0) && clipHit(items, i, size, toWidget, pos, 0)) {
            return item.value("id").toString();
        }
    }
    return {};
}

void PreviewWidget::setSelectedItem(const QString& itemId) {
    if (itemId == selectedItem_) {
        return;
    }
    QStringList path;
    if (!itemId.isEmpty()) {
        geometry_.pathTo(editedScene(), itemId, &path, nullptr, nullptr);
    }
    selectWithPath(itemId, path);
}

void PreviewWidget::selectWithPath(const QString& wanted, const QStringList& path) {
    // Copies: the caller may hand in a piece of the selection this replaces (Escape passes the
    // first entry of the nesting path).
    const QString itemId = wanted;
    const QStringList kept = itemId.isEmpty() ? QStringList() : path;
    if (itemId == selectedItem_ && kept == selectedPath_) {
        return;
    }
    const bool changed = itemId != selectedItem_;
    selectedItem_ = itemId;
    selectedPath_ = kept;
    // Crop mode belongs to the layer it was turned on for.
    setCropMode(false);
    placeToolbar();
    update();
    scheduleOverlay();
    if (changed) {
        emit selectionChanged(itemId);
    }
}

void PreviewWidget::upkeepSelection() {
    placeholdersStale_ = true;
    placeFitBadge();
    placeToolbar();
    if (!selectedItem_.isEmpty()) {
        const QString shown = editedScene();
        QStringList path;
        if (geometry_.pathTo(shown, selectedItem_, &path, nullptr, nullptr, selectedPath_)) {
            selectedPath_ = path;  // it may have moved into another nested scene
        } else {
            // Kept while the shown scene's other layouts, or the scenes the previews edit (and
            // the scenes in those), still hold it: the other preview may show it.
            bool found = sceneHoldsItem(shown, 0);
            for (const QString& other :
                 {core_.readers().mainEditScene(), core_.readers().verticalProgramScene()}) {
                if (!found && other != shown) {
                    found = sceneHoldsItem(other, 1);
                }
            }
            if (!found) {
                setSelectedItem(QString());
            }
        }
    }
    updateFrameTimer();
    update();
}

bool PreviewWidget::sceneHoldsItem(const QString& sceneId, int depth) const {
    if (depth > 8) {
        return false;
    }
    const QJsonObject layouts = core_.readers().scene(sceneId).value("layouts").toObject();
    for (const QJsonValue& layout : layouts) {
        for (const QJsonValue& value : layout.toObject().value("items").toArray()) {
            const QJsonObject item = value.toObject();
            if (item.value("id").toString() == selectedItem_) {
                return true;
            }
            const QJsonObject content = item.value("content").toObject();
            if (depth >= 1 && content.value("kind").toString() == "scene" &&
                sceneHoldsItem(content.value("scene").toString(), depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

void PreviewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (overlayPass_ == 2) {
        // Only the placeholders and the marks, over the presented picture; the rest stays
        // transparent.
        drawPlaceholders(painter, editedScene());
        drawMarks(painter, editedScene());
        return;
    }
    if (overlayPass_ != 0) {
        return;
    }
    updateSurface();
    const QRectF canvas = canvasRect();
    if (previewHidden()) {
        // The renderer stops drawing the main preview while nobody can see it.
        if (ownRenderer_ && !vertical_) {
            core_renderer_set_preview_hidden(ownRenderer_, 1);
        }
        paintPreviewHidden(&painter, rect());
        return;
    }
    if (ownRenderer_ && !vertical_) {
        core_renderer_set_preview_hidden(ownRenderer_, 0);
    }
    const QColor backdrop = ThemeManager::instance().color("color.preview.backdrop");
    if (gpuPresenting_) {
        // The canvas's whole pixels belong to the native window; what lies beyond them is drawn
        // here: the canvas's fringe and the parts of the marks outside the window.
        painter.fillRect(rect(), backdrop);
        fillCanvasFringe(painter);
        drawMarks(painter, editedScene());
        drawStatus(painter);
        return;
    }
    painter.fillRect(rect(), backdrop);
    painter.fillRect(canvas, Qt::black);
    const QString scene = editedScene();
    if (scene.isEmpty()) {
        drawCanvasEdge(painter);
        drawStatus(painter);
        return;
    }
    // The renderer's picture when it has one of the program; the widget's own drawing otherwise.
    // The renderer draws every picture a preview shows: the main canvas's program or, in studio
    // mode, its preview scene, and the vertical canvas's program.
    const bool pictured = ownRenderer_ && drawRendererFrame(painter, canvas);
    if (pictured) {
        drawPlaceholders(painter, scene);
    } else {
        painter.save();
        painter.setClipRect(canvas);
        painter.setTransform(canvasTransform());
        skipVaryingImages_ = ownRenderer_ != nullptr;
        drawScene(painter, scene, 0, geometry_.sceneSize(scene));
        skipVaryingImages_ = false;
        painter.restore();
    }

    drawMarks(painter, scene);
    // A new picture repaints the canvas only: the status line is laid out when its part of the
    // widget is painted.
    if (event->region().intersects(statusLineRect())) {
        drawStatus(painter);
    }
}

QList<QWidget*> PreviewWidget::coveringWidgets() {
    QList<QWidget*> result;
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    QWidget* current = this;
    while (QWidget* parent = current->parentWidget()) {
        if (!watchedAncestors_.contains(parent)) {
            watchedAncestors_.insert(parent);
            parent->installEventFilter(this);
            connect(parent, &QObject::destroyed, this,
                    [this, parent] { watchedAncestors_.remove(parent); });
        }
        const QObjectList& children = parent->children();
        const qsizetype at = children.indexOf(current);
        for (qsizetype i = at < 0 ? children.size() : at + 1; i < children.size(); ++i) {
            auto* widget = qobject_cast<QWidget*>(children.at(i));
            if (!widget || widget->isWindow()) {
                continue;
            }
            if (!watchedCovering_.contains(widget)) {
                watchedCovering_.insert(widget);
                connect(widget, &QObject::destroyed, this,
                        [this, widget] { watchedCovering_.remove(widget); });
                watchCovering(widget);
            }
            if (widget->isVisible() &&
                QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).intersects(area)) {
                result.append(widget);
            }
        }
        if (parent->isWindow()) {
            break;  // never past the top-level window
        }
        current = parent;
    }
    return result;
}

void PreviewWidget::watchCovering(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool PreviewWidget::overlapsPreview(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || isAncestorOf(widget)) {
        return true;
    }
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())
        .intersects(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

bool PreviewWidget::eventFilter(QObject* watched, QEvent* event) {
    // The overlay's own rendering paints these widgets: that must not ask for another one.
    if (gpuPresenting_ && overlayPass_ == 0) {
        const QEvent::Type type = event->type();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && watchedAncestors_.contains(widget)) {
            if (type == QEvent::Resize || type == QEvent::ChildAdded ||
                type == QEvent::ZOrderChange) {
                scheduleOverlay();
            }
        } else if ((type == QEvent::Paint && overlapsPreview(watched)) || type == QEvent::Move ||
                   type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide ||
                   type == QEvent::ZOrderChange) {
            scheduleOverlay();
        }
    }
    return QWidget::eventFilter(watched, event);
}

OverlayMapping PreviewWidget::overlayMapping(QPointF offset, double ratio, const QRectF& canvas,
                                             QSize pixels) {
    OverlayMapping mapping;
    const QTransform device =
        QTransform::fromTranslate(offset.x(), offset.y()) * QTransform::fromScale(ratio, ratio);
    mapping.canvasRect = device.mapRect(canvas);
    const double sx = pixels.width() > 0 ? canvas.width() / pixels.width() : 1;
    const double sy = pixels.height() > 0 ? canvas.height() / pixels.height() : 1;
    mapping.toDevice = QTransform::fromScale(sx, sy) *
                       QTransform::fromTranslate(canvas.left(), canvas.top()) * device;
    mapping.fromDevice = mapping.toDevice.inverted();
    mapping.clipRect = mapping.canvasRect;
    if (mapping.toDevice.type() <= QTransform::TxTranslate) {
        mapping.aligned = true;
        mapping.origin = mapping.canvasRect.topLeft().toPoint();
        mapping.clipRect = mapping.canvasRect.intersected(QRectF(mapping.origin, QSizeF(pixels)));
    }
    if (device.type() <= QTransform::TxTranslate && canvas.size() == QSizeF(pixels)) {
        mapping.exact = true;
        mapping.exactOrigin = (canvas.topLeft() + QPointF(device.dx(), device.dy())).toPoint();
    }
    return mapping;
}

void PreviewWidget::scheduleOverlay() {
    if (overlayQueued_ || !gpuPresenting_) {
        return;
    }
    overlayQueued_ = true;
    QMetaObject::invokeMethod(this, &PreviewWidget::presentOverlay, Qt::QueuedConnection);
}

void PreviewWidget::presentOverlay() {
    overlayQueued_ = false;
    if (!gpuPresenting_ || !ownRenderer_ || !surface_) {
        return;
    }
    ++overlayRefreshes_;
    const double ratio = devicePixelRatioF();
    const QSize pixels = surface_->pixelSize();
    if (overlayImage_.size() != pixels) {
        overlayImage_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    overlayImage_.setDevicePixelRatio(ratio);
    overlayImage_.fill(Qt::transparent);
    // The native window covers the canvas's whole pixels: the picture starts at its corner.
    const QPoint origin = surfaceContainer_->pos();
    QPainter painter(&overlayImage_);
    overlayPass_ = 2;
    render(&painter, -origin, QRegion(), QWidget::RenderFlags());
    overlayPass_ = 3;
    for (QWidget* widget : coveringWidgets()) {
        const QPoint at = widget->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
        QWidget::RenderFlags flags = QWidget::DrawChildren;
        if (widget->autoFillBackground()) {
            flags |= QWidget::DrawWindowBackground;
        }
        widget->render(&painter, at - origin, QRegion(), flags);
    }
    overlayPass_ = 0;
    painter.end();
    overlayWindow_->setGeometry(surfaceContainer_->geometry());
    overlayWindow_->setPicture(overlayImage_);
}

QWidget* PreviewWidget::overlayWindow() const {
    return overlayWindow_;
}

}  // namespace tandra
