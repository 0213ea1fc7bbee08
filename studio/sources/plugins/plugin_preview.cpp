#include "sources/plugins/plugin_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

#include "sources/plugins/plugin_values.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

std::function<TandraRenderer*()>& rendererSource() {
    static std::function<TandraRenderer*()> source;
    return source;
}

bool hasPreviewProp(const QJsonArray& props) {
    for (const QJsonValue& value : props) {
        const QJsonObject prop = value.toObject();
        const QString type = prop.value("type").toString();
        if (type == QLatin1String("preview") ||
            (type == QLatin1String("group") && hasPreviewProp(prop.value("props").toArray()))) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool wantsPreviewColumn(const QJsonObject& window) {
    return window.value("width").toInt(0) >= 900 &&
           hasPreviewProp(window.value("schema").toObject().value("props").toArray());
}

void setPluginPreviewRenderer(std::function<TandraRenderer*()> renderer) {
    rendererSource() = std::move(renderer);
}

QSize pluginPreviewSize(QSize logical, qreal ratio) {
    const auto side = [ratio](int length) {
        return std::clamp(static_cast<int>(length * ratio), 1, 2048);
    };
    return {side(logical.width()), side(logical.height())};
}

PluginPreview::PluginPreview(const QJsonObject& windowContext, const QString& previewKey,
                             QWidget* parent)
    : QWidget(parent), context_(windowContext), key_(previewKey), frameTimer_(new QTimer(this)) {
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QWidget::tr("Live preview"));
    frameTimer_->setInterval(33);
    connect(frameTimer_, &QTimer::timeout, this, &PluginPreview::poll);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
    frameTimer_->start();
}

PluginPreview::~PluginPreview() {
    stop();
}

QSize PluginPreview::sizeHint() const {
    return {480, 480};
}

QJsonObject PluginPreview::request(const QString& op) const {
    QJsonObject asked{{"op", op}, {"key", key_}};
    if (context_.contains("instance")) {
        asked.insert("instance", context_.value("instance"));
    }
    if (context_.contains("key")) {
        asked.insert("window", context_.value("key"));
    }
    return asked;
}

void PluginPreview::poll() {
    if (!isVisible() || visibleRegion().isEmpty() || window()->isMinimized()) {
        stop();
        return;
    }
    TandraRenderer* renderer = rendererSource() ? rendererSource()() : nullptr;
    if (renderer == nullptr) {
        return;
    }
    const QSize size = pluginPreviewSize(this->size(), devicePixelRatioF());
    QJsonObject asked = request(QStringLiteral("preview"));
    asked.insert("width", size.width());
    asked.insert("height", size.height());
    handle_ = pluginRequest(asked).value("preview").toInteger(0);
    if (handle_ == 0) {
        return;  // the last picture stays
    }
    if (picture_.size() != size) {
        picture_ = QImage(size, QImage::Format_RGBA8888_Premultiplied);
        picture_.fill(Qt::transparent);
    }
    if (core_renderer_plugin_preview(renderer, static_cast<uint64_t>(handle_),
                                     static_cast<uint32_t>(size.width()),
                                     static_cast<uint32_t>(size.height()), picture_.bits(),
                                     static_cast<uint64_t>(picture_.sizeInBytes())) == 0) {
        update();
    }
}

void PluginPreview::stop() {
    if (handle_ != 0) {
        pluginRequest({{"op", "preview_off"}, {"preview", handle_}});
    }
    handle_ = 0;
}

void PluginPreview::hideEvent(QHideEvent* event) {
    stop();
    QWidget::hideEvent(event);
}

void PluginPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(),
                     ThemeManager::instance().color(QStringLiteral("color.preview.backdrop")));
    if (!picture_.isNull()) {
        painter.drawImage(rect(), picture_);
    }
}

void PluginPreview::mousePressEvent(QMouseEvent* event) {
    sendPointer(event, 3);
}

void PluginPreview::mouseReleaseEvent(QMouseEvent* event) {
    sendPointer(event, 5);
}

void PluginPreview::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) {
        sendPointer(event, 4);
    }
}

void PluginPreview::sendPointer(QMouseEvent* event, int kind) {
    const double x = std::clamp(event->position().x() / std::max(width(), 1), 0.0, 1.0);
    const double y = std::clamp(event->position().y() / std::max(height(), 1), 0.0, 1.0);
    int buttons = 0;
    buttons |= event->buttons().testFlag(Qt::LeftButton) ? 1 : 0;
    buttons |= event->buttons().testFlag(Qt::RightButton) ? 2 : 0;
    buttons |= event->buttons().testFlag(Qt::MiddleButton) ? 4 : 0;
    QJsonObject asked = request(QStringLiteral("window_event"));
    asked.insert("kind", kind);
    asked.insert("x", x);
    asked.insert("y", y);
    asked.insert("buttons", buttons);
    pluginRequest(asked);
    event->accept();
}

}  // namespace tandra
