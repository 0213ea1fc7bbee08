#include "preview/canvases/program_monitor.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "preview/projectors/projector_menu.h"
#include "preview/projectors/screenshot_actions.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kShownPollMs = 33;
constexpr int kHiddenPollMs = 1000;
constexpr double kDefaultAspect = 16.0 / 9.0;

}  // namespace

ProgramMonitor::ProgramMonitor(CoreClient& core, RendererProvider rendererProvider, QWidget* parent)
    : QWidget(parent), core_(core), rendererProvider_(std::move(rendererProvider)) {
    setObjectName(QStringLiteral("PreviewHost"));
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            [this] { updateGeometry(); });
    pollTimer_ = new QTimer(this);
    pollTimer_->setTimerType(Qt::PreciseTimer);
    connect(pollTimer_, &QTimer::timeout, this, &ProgramMonitor::refreshIfNewFrame);
    pollTimer_->start(kShownPollMs);
    connect(&core_, &CoreClient::changed, this, &ProgramMonitor::refreshIfNewFrame);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &ProgramMonitor::refreshIfNewFrame);
}

QSize ProgramMonitor::minimumSizeHint() const {
    const int width = ThemeManager::instance().number("metric.preview.min-width");
    const int height = ThemeManager::instance().number("metric.preview.min-height");
    return {(width > 0 ? width : 160) * 3 / 4, (height > 0 ? height : 90) * 3 / 4};
}

void ProgramMonitor::contextMenuEvent(QContextMenuEvent* event) {
    // The monitor always shows the program, so its entries name no other picture.
    QMenu menu(this);
    screenshots::addMenuItems(&menu, core_, this, false);
    menu.addSeparator();
    addProjectorMenu(&menu, ProjectorKind::Program, QString(), QString());
    menu.exec(event->globalPos());
}

void ProgramMonitor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pollTimer_->setInterval(kShownPollMs);
}

void ProgramMonitor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pollTimer_->setInterval(kHiddenPollMs);
}

void ProgramMonitor::refreshIfNewFrame() {
    if (!isVisible() || PreviewWidget::previewHidden()) {
        return;
    }
    TandraRenderer* renderer = rendererProvider_ ? rendererProvider_() : nullptr;
    if (renderer && core_frame_number(renderer, 0) == lastSerial_) {
        return;  // no newer picture
    }
    update();
}

QRectF ProgramMonitor::pictureRect() const {
    const QJsonArray resolution = core_.readers().mainCanvas().value("resolution").toArray();
    const double aspect = resolution.size() == 2 && resolution.at(1).toDouble() > 0
                              ? resolution.at(0).toDouble() / resolution.at(1).toDouble()
                              : kDefaultAspect;
    const QRectF area = QRectF(rect()).adjusted(16, 16, -16, -16);
    QSizeF size(area.width(), area.width() / aspect);
    if (size.height() > area.height()) {
        size = QSizeF(area.height() * aspect, area.height());
    }
    QRectF picture(QPointF(), size);
    picture.moveCenter(area.center());
    return picture;
}

void ProgramMonitor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), ThemeManager::instance().color("color.preview.backdrop"));
    if (PreviewWidget::previewHidden()) {
        paintPreviewHidden(&painter, rect());
        return;
    }
    const QRectF picture = pictureRect();
    painter.fillRect(picture, Qt::black);
    if (TandraRenderer* renderer = rendererProvider_ ? rendererProvider_() : nullptr) {
        const double ratio = devicePixelRatioF();
        auto side = [ratio](double length) {
            const int pixels = static_cast<int>(std::lround(length * ratio));
            return pixels < 3 ? 2 : pixels;
        };
        const QSize size(side(picture.width()), side(picture.height()));
        core_renderer_set_cpu_frames(renderer, 1);  // the program's pictures are copied out
        if (frameBuffer_.size() != size || frameBuffer_.format() != QImage::Format_RGB32) {
            frameBuffer_ = QImage(size, QImage::Format_RGB32);
        }
        if (core_frame_copy_main(renderer, core_.handle(), static_cast<uint32_t>(size.width()),
                                 static_cast<uint32_t>(size.height()), frameBuffer_.bits(),
                                 static_cast<uint64_t>(frameBuffer_.sizeInBytes())) == 0) {
            lastSerial_ = core_frame_copy_number(renderer, 0);
            frameBuffer_.setDevicePixelRatio(ratio);
            std::swap(frameBuffer_, shownFrame_);
        }
    }
    if (!shownFrame_.isNull()) {
        painter.drawImage(picture, shownFrame_);
    }
    painter.setPen(QPen(ThemeManager::instance().color("color.preview.canvas-edge"), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.adjusted(-0.5, -0.5, 0.5, 0.5));
}

void ProgramMonitor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && PreviewWidget::previewHidden()) {
        PreviewWidget::setPreviewHidden(false);
    }
    QWidget::mousePressEvent(event);
}

}  // namespace tandra
