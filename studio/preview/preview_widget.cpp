#include "preview/preview_widget.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kMaxDepth = 16;
constexpr int kCanvasInset = 16;

QColor valueColor(const QJsonObject& source, const QString& key, const QColor& fallback) {
    const QJsonObject value = sourceValues(source, key);
    if (value.value("t").toString() != "color") {
        return fallback;
    }
    const QJsonObject v = value.value("v").toObject();
    return QColor::fromRgbF(static_cast<float>(v.value("r").toDouble(0)),
                            static_cast<float>(v.value("g").toDouble(0)),
                            static_cast<float>(v.value("b").toDouble(0)),
                            static_cast<float>(v.value("a").toDouble(1)));
}

}  // namespace

PreviewWidget::PreviewWidget(CoreClient& core, QWidget* parent, bool vertical)
    : QWidget(parent), core_(core), vertical_(vertical),
      geometry_(core.readers(), vertical ? 2 : 1) {
    setObjectName(QStringLiteral("PreviewHost"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MouseTracking);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            [this] { updateGeometry(); });
    connect(&core_, &CoreClient::layerSelectionChanged, this, [this] { update(); });
    connect(&core_, &CoreClient::changed, this, &PreviewWidget::upkeepSelection);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { update(); });
}

PreviewWidget::~PreviewWidget() = default;

QSize PreviewWidget::minimumSizeHint() const {
    return {160, 90};
}

void PreviewWidget::onOtherFrame() {
    update();
}

QString PreviewWidget::editedScene() const {
    return vertical_ ? core_.readers().verticalProgramScene() : core_.readers().mainEditScene();
}

QRectF PreviewWidget::canvasRect() const {
    const QRectF inner = QRectF(rect()).adjusted(kCanvasInset, kCanvasInset, -kCanvasInset,
                                                 -kCanvasInset);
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

QTransform PreviewWidget::canvasTransform() const {
    const QRectF canvas = canvasRect();
    QTransform t;
    t.translate(canvas.left(), canvas.top());
    t.scale(canvas.height(), canvas.height());
    return t;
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

QString PreviewWidget::topItemAt(const QPointF& pos) const {
    const QString scene = editedScene();
    const QJsonArray items = geometry_.layoutItems(scene);
    const QSizeF size = geometry_.sceneSize(scene);
    const QTransform toWidget = canvasTransform();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        if (!item.value("visible").toBool(true) || !isPictureItem(item)) {
            continue;
        }
        if (item.value("locked").toBool(false)) {
            continue;
        }
        const LayerPlacement p = geometry_.placementTransform(item, size);
        if (!p.valid) {
            continue;
        }
        const QPolygonF outline = (p.transform * toWidget).map(QPolygonF(p.sourceRect));
        if (outline.containsPoint(pos, Qt::OddEvenFill)) {
            return item.value("id").toString();
        }
    }
    return {};
}

void PreviewWidget::setSelectedItem(const QString& itemId) {
    if (itemId == selectedItem_) {
        return;
    }
    selectedItem_ = itemId;
    selectedPath_.clear();
    if (!itemId.isEmpty()) {
        geometry_.pathTo(editedScene(), itemId, &selectedPath_, nullptr, nullptr);
    }
    update();
    emit selectionChanged(itemId);
}

void PreviewWidget::upkeepSelection() {
    if (!selectedItem_.isEmpty() &&
        !geometry_.pathTo(editedScene(), selectedItem_, &selectedPath_, nullptr, nullptr)) {
        selectedItem_.clear();
        selectedPath_.clear();
        emit selectionChanged(QString());
    }
    update();
}

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setSelectedItem(topItemAt(event->position()));
    }
    QWidget::mousePressEvent(event);
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), ThemeManager::instance().color("color.canvas.back"));
    const QRectF canvas = canvasRect();
    painter.fillRect(canvas, Qt::black);
    const QString scene = editedScene();
    if (scene.isEmpty()) {
        return;
    }
    painter.save();
    painter.setClipRect(canvas);
    painter.setTransform(canvasTransform());
    drawScene(painter, scene, 0, geometry_.sceneSize(scene));
    painter.restore();

    if (!selectedItem_.isEmpty()) {
        QTransform inner;
        QSizeF size;
        QString holder;
        QJsonObject item;
        if (geometry_.itemTransform(scene, selectedPath_, &size, &inner, &holder) &&
            geometry_.pathTo(holder, selectedItem_, nullptr, nullptr, &item)) {
            const LayerPlacement p = geometry_.placementTransform(item, size);
            const QPolygonF outline =
                (p.transform * inner * canvasTransform()).map(QPolygonF(p.sourceRect));
            painter.setPen(QPen(ThemeManager::instance().color("color.accent"), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(outline);
        }
    }
}

void PreviewWidget::drawScene(QPainter& painter, const QString& sceneId, int depth,
                              QSizeF size) {
    if (depth > kMaxDepth) {
        return;
    }
    for (const QJsonValue& value : geometry_.layoutItems(sceneId)) {
        const QJsonObject item = value.toObject();
        if (!isPictureItem(item) || !item.value("visible").toBool(true)) {
            continue;
        }
        drawItem(painter, item, depth, size);
    }
}

void PreviewWidget::drawItem(QPainter& painter, const QJsonObject& item, int depth, QSizeF size) {
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return;
    }
    painter.save();
    painter.setTransform(p.transform, true);
    if (p.sourceRect != QRectF(QPointF(0, 0), p.contentSize)) {
        painter.setClipRect(p.sourceRect, Qt::IntersectClip);
    }
    const QJsonObject content = item.value("content").toObject();
    if (content.value("kind").toString() == "scene") {
        const QString inner = content.value("scene").toString();
        const QSizeF s = geometry_.frameSize(inner);
        painter.setTransform(geometry_.nestedContentTransform(item, size), true);
        painter.setClipRect(QRectF(0, 0, s.width() / s.height(), 1), Qt::IntersectClip);
        drawScene(painter, inner, depth + 1, s);
        painter.restore();
        return;
    }
    const QJsonObject source = core_.readers().source(content.value("source").toString());
    const QString type = source.value("type_id").toString();
    const double ref = geometry_.referenceHeight();
    const double px = ref * size.height();
    painter.scale(1 / px, 1 / px);
    const QRectF area(0, 0, px * p.contentSize.width(), px * p.contentSize.height());
    if (type == "tandra.color") {
        painter.fillRect(area, valueColor(source, "color", Qt::white));
    } else if (type == "tandra.image") {
        const QImage picture(valueText(source, "file"));
        if (picture.isNull()) {
            painter.setPen(QPen(QColor(255, 255, 255, 90), 2, Qt::DashLine));
            painter.drawRect(area);
            painter.drawText(area, Qt::AlignCenter, tr("Image not found"));
        } else {
            painter.drawImage(area, picture);
        }
    } else if (type == "tandra.text" || type == "tandra.timer") {
        const QString family = valueText(source, "font_family");
        QFont font(family.isEmpty() ? QStringLiteral("Inter") : family);
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(valueFloat(source, "size", 0.06) * ref))));
        font.setWeight(static_cast<QFont::Weight>(
            std::clamp(static_cast<int>(valueFloat(source, "weight", 600)), 1, 1000)));
        painter.setFont(font);
        painter.setPen(valueColor(source, "color", Qt::white));
        const QString align = valueText(source, "align");
        const Qt::Alignment horizontal = align == "center"  ? Qt::AlignHCenter
                                         : align == "right" ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        painter.drawText(area, horizontal | Qt::AlignTop, valueText(source, "text"));
    } else {
        QString note = type;
        if (note.startsWith("tandra.")) {
            note = note.mid(7);
        }
        note.replace('_', ' ');
        drawLabelCard(painter, area, source.value("name").toString() + '\n' + note, ref);
    }
    painter.restore();
}

void PreviewWidget::drawLabelCard(QPainter& painter, const QRectF& rect, const QString& label,
                                  double ref) {
    painter.fillRect(rect, QColor(255, 255, 255, 10));
    painter.setPen(QPen(QColor(255, 255, 255, 55), 2, Qt::DashLine));
    painter.drawRect(rect);
    const QRectF inner = rect.adjusted(rect.width() * 0.08, rect.height() * 0.08,
                                       -rect.width() * 0.08, -rect.height() * 0.08);
    QFont font(QStringLiteral("Inter"));
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(std::max(
        10, static_cast<int>(std::lround(
                std::min({rect.height() * 0.0625, rect.width() / 26, ref / 36})))));
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 170));
    painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, label);
}

}  // namespace tandra
