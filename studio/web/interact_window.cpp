#include "web/interact_window.h"

#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "web/page_input.h"

namespace tandra {

namespace webinteract {
namespace {

Handlers& stored() {
    static Handlers handlers;
    return handlers;
}

QHash<QString, QPointer<WebInteractWindow>>& openWindows() {
    static QHash<QString, QPointer<WebInteractWindow>> windows;
    return windows;
}

}  // namespace

void setHandlers(Handlers handlers) {
    stored() = std::move(handlers);
}

const Handlers& handlers() {
    return stored();
}

bool available() {
    return stored().sendInput && stored().picture;
}

WebInteractWindow* findWindow(const QString& sourceId) {
    const auto found = openWindows().constFind(sourceId);
    return found == openWindows().constEnd() ? nullptr : found.value().data();
}

void open(const QString& sourceId, const QString& name, QWidget* parent) {
    if (sourceId.isEmpty() || !available()) {
        return;
    }
    WebInteractWindow* window = findWindow(sourceId);
    if (window == nullptr) {
        window = new WebInteractWindow(sourceId, name, parent);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

Qt::CursorShape cursorShape(int kind) {
    static constexpr Qt::CursorShape kShapes[] = {
        Qt::ArrowCursor,     Qt::PointingHandCursor, Qt::IBeamCursor,      Qt::WaitCursor,
        Qt::BusyCursor,      Qt::CrossCursor,        Qt::WhatsThisCursor,  Qt::SizeAllCursor,
        Qt::SizeHorCursor,   Qt::SizeVerCursor,      Qt::SizeFDiagCursor,  Qt::SizeBDiagCursor,
        Qt::ForbiddenCursor, Qt::OpenHandCursor,     Qt::ClosedHandCursor, Qt::BlankCursor,
    };
    return kind >= 0 && kind < 16 ? kShapes[kind] : Qt::ArrowCursor;
}

QRectF fitRect(QSizeF view, QSize page) {
    if (view.width() <= 0 || view.height() <= 0 || page.width() < 1 || page.height() < 1) {
        return QRectF(0, 0, std::max(0.0, view.width()), std::max(0.0, view.height()));
    }
    const double scale = std::min(view.height() / page.height(), view.width() / page.width());
    const QSizeF size(page.width() * scale, page.height() * scale);
    return QRectF((view.width() - size.width()) * 0.5, (view.height() - size.height()) * 0.5,
                  size.width(), size.height());
}

std::optional<QPoint> toPagePoint(QPointF pos, QSizeF view, QSize page, bool clamp) {
    const QRectF r = fitRect(view, page);
    if (r.isEmpty() || page.isEmpty()) {
        return std::nullopt;
    }
    const bool inside = pos.x() >= r.left() && pos.x() < r.right() && pos.y() >= r.top() &&
                        pos.y() < r.bottom();
    if (!clamp && !inside) {
        return std::nullopt;
    }
    const double px = std::floor(page.width() * (pos.x() - r.left()) / r.width());
    const double py = std::floor(page.height() * (pos.y() - r.top()) / r.height());
    return QPoint(static_cast<int>(std::clamp(px, 0.0, page.width() - 1.0)),
                  static_cast<int>(std::clamp(py, 0.0, page.height() - 1.0)));
}

}  // namespace webinteract

WebInteractView::WebInteractView(const QString& sourceId, QWidget* parent)
    : QWidget(parent), sourceId_(sourceId) {
    setObjectName(QStringLiteral("WebInteractView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(16);
    connect(pollTimer_, &QTimer::timeout, this, &WebInteractView::poll);
    pollTimer_->start();
}

WebInteractView::~WebInteractView() = default;

void WebInteractView::send(const QJsonObject& message) {
    const webinteract::Handlers& handlers = webinteract::handlers();
    if (handlers.sendInput) {
        handlers.sendInput(sourceId_, message);
    }
}

QRectF WebInteractView::pictureRect() const {
    return webinteract::fitRect(QSizeF(size()), pageSize_);
}

std::optional<QPoint> WebInteractView::mapToPage(QPointF pos, bool clamp) const {
    if (pageSize_.isEmpty()) {
        return std::nullopt;
    }
    return webinteract::toPagePoint(pos, QSizeF(size()), pageSize_, clamp);
}

void WebInteractView::poll() {
    const webinteract::Handlers& handlers = webinteract::handlers();
    if (!interacting_ && handlers.setInteracting) {
        interacting_ = handlers.setInteracting(sourceId_, true);
    }
    if (handlers.picture) {
        quint64 frame = frameNumber_;
        QImage picture = handlers.picture(sourceId_, frameNumber_, &frame);
        if (!picture.isNull()) {
            const bool first = lastPicture_.isNull();
            lastPicture_ = std::move(picture);
            frameNumber_ = frame;
            if (lastPicture_.size() != pageSize_) {
                pageSize_ = lastPicture_.size();
            }
            if (first) {
                emit firstPicture(pageSize_);
            }
            update();
        }
    }
    if (handlers.cursor) {
        const int kind = handlers.cursor(sourceId_);
        if (kind != cursorKind_) {
            cursorKind_ = kind;
            setCursor(webinteract::cursorShape(kind));
        }
    }
}

uint WebInteractView::pointerMods(const QMouseEvent* event, Qt::MouseButtons buttons) const {
    return webinteract::pageModifiers(event->modifiers(), buttons, webinteract::isMacKeys());
}

void WebInteractView::pressAt(QMouseEvent* event, int clicks) {
    const std::optional<QPoint> pixel = mapToPage(event->position(), false);
    if (!pixel) {
        return;
    }
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) {
        return;
    }
    pressed_ = true;
    clickCount_ = clicks;
    send(webinteract::buttonMessage(*pixel, button, true, clicks,
                                    pointerMods(event, event->buttons())));
}

void WebInteractView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    pressAt(event, 1);
}

void WebInteractView::mouseDoubleClickEvent(QMouseEvent* event) {
    pressAt(event, 2);
}

void WebInteractView::mouseMoveEvent(QMouseEvent* event) {
    // A drag that leaves the picture keeps reporting its nearest edge pixel.
    const std::optional<QPoint> pixel = mapToPage(event->position(), pressed_);
    if (pixel) {
        send(webinteract::pointerMessage(*pixel, pointerMods(event, event->buttons()), false));
    }
}

void WebInteractView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        pressed_ = false;
    }
    const std::optional<QPoint> pixel = mapToPage(event->position(), true);
    if (pixel) {
        send(webinteract::buttonMessage(*pixel, event->button(), false, clickCount_,
                                        pointerMods(event, event->buttons())));
    }
}

void WebInteractView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!pressed_ && !pageSize_.isEmpty()) {
        send(webinteract::pointerMessage(QPoint(0, 0), 0, true));
    }
}

void WebInteractView::wheelEvent(QWheelEvent* event) {
    const std::optional<QPoint> pixel = mapToPage(event->position(), false);
    if (!pixel) {
        event->ignore();
        return;
    }
    send(webinteract::wheelMessage(
        *pixel, event->angleDelta(),
        webinteract::pageModifiers(event->modifiers(), event->buttons(), webinteract::isMacKeys())));
    event->accept();
}

void WebInteractView::keyPressEvent(QKeyEvent* event) {
    for (const QJsonObject& message : webinteract::keyMessages(*event, webinteract::keyPlatform())) {
        send(message);
    }
    event->accept();
}

void WebInteractView::keyReleaseEvent(QKeyEvent* event) {
    for (const QJsonObject& message : webinteract::keyMessages(*event, webinteract::keyPlatform())) {
        send(message);
    }
    event->accept();
}

void WebInteractView::focusInEvent(QFocusEvent* event) {
    send(webinteract::focusMessage(true));
    QWidget::focusInEvent(event);
}

void WebInteractView::focusOutEvent(QFocusEvent* event) {
    send(webinteract::focusMessage(false));
    QWidget::focusOutEvent(event);
}

bool WebInteractView::focusNextPrevChild(bool) {
    // Tab and Backtab belong to the page.
    return false;
}

void WebInteractView::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        send(webinteract::textMessage(event->commitString()));
    }
    event->accept();
}

QVariant WebInteractView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            // The candidate window opens at the middle of the view.
            return QRect(width() / 2, height() / 2, 1, 16);
        case Qt::ImHints:
            return 0;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void WebInteractView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(140));
    if (lastPicture_.isNull()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, tr("Starting the page…"));
        return;
    }
    const QRectF r = pictureRect();
    // A transparent page shows dark grey behind it.
    painter.fillRect(r, QColor(24, 24, 24));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, r.width() < pageSize_.width());
    painter.drawImage(r, lastPicture_);
}

WebInteractWindow::WebInteractWindow(const QString& sourceId, const QString& name, QWidget* parent)
    : QDialog(parent), sourceId_(sourceId) {
    setObjectName(QStringLiteral("WebInteractWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowTitle(tr("Interact: %1").arg(name));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new WebInteractView(sourceId, this);
    layout->addWidget(view_);
    resize(800, 450);
    connect(view_, &WebInteractView::firstPicture, this, &WebInteractWindow::sizeToPage);
    webinteract::openWindows().insert(sourceId, this);
    view_->setFocus(Qt::OtherFocusReason);
}

WebInteractWindow::~WebInteractWindow() {
    auto& windows = webinteract::openWindows();
    const auto found = windows.find(sourceId_);
    if (found != windows.end() && (found.value().isNull() || found.value() == this)) {
        windows.erase(found);
    }
    const webinteract::Handlers& handlers = webinteract::handlers();
    if (handlers.setInteracting) {
        handlers.setInteracting(sourceId_, false);
    }
}

void WebInteractWindow::sizeToPage(QSize page) {
    if (sized_) {
        return;
    }
    sized_ = true;
    QScreen* on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    QSize limit(1280, 720);
    if (on != nullptr) {
        const QRect area = on->availableGeometry();
        limit = QSize(static_cast<int>(std::lround(area.width() * 0.8)),
                      static_cast<int>(std::lround(area.height() * 0.8)));
    }
    resize(page.scaled(limit.boundedTo(page), Qt::KeepAspectRatio));
}

}  // namespace tandra
