#include "library/dynamic/item_painting.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "library/dynamic/library_requests.h"
#include "library/dynamic/picture_thumb.h"
#include "theme/theme_manager.h"

namespace tandra::dynlib {

namespace {

double luma(const QColor& c) {
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

void paintIcon(QPainter& painter, const QRectF& around, const char* name, int size) {
    const QRect box(int(around.center().x() - size / 2.0), int(around.center().y() - size / 2.0),
                    size, size);
    ThemeManager::instance()
        .icon(QString::fromLatin1(name))
        .paint(&painter, box, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

void paintBadge(QPainter& painter, const QFont& font, const QString& state, double right,
                double centreY, double* width) {
    QFont badge = font;
    badge.setWeight(QFont::Weight(600));
    const QString text =
        state == QLatin1String("now") ? QObject::tr("NOW") : QObject::tr("PREVIEW");
    const double w = QFontMetricsF(badge).horizontalAdvance(text) + 12;
    painter.save();
    painter.setFont(badge);
    paintChip(
        painter, QRectF(right - w, centreY - 9, w, 18), text,
        state == QLatin1String("now") ? themeColor("color.success") : themeColor("color.accent"));
    painter.restore();
    *width = w;
}

}  // namespace

QColor themeColor(const char* token) {
    return ThemeManager::instance().current().color(QString::fromLatin1(token));
}

QColor readableOn(const QColor& background) {
    const QColor text = themeColor("color.text");
    const QColor window = themeColor("color.window");
    return std::abs(luma(text) - luma(background)) >= std::abs(luma(window) - luma(background))
               ? text
               : window;
}

QFont scaledFont(const QFont& font, double factor) {
    QFont scaled = font;
    if (font.pointSizeF() > 0) {
        scaled.setPointSizeF(font.pointSizeF() * factor);
    }
    return scaled;
}

void paintChecker(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, themeColor("color.surface.sunken"));
    const QColor raised = themeColor("color.surface.raised");
    int row = 0;
    for (double y = 0; y < rect.height(); y += 6, ++row) {
        for (double x = row % 2 == 0 ? 0 : 6; x < rect.width(); x += 12) {
            painter.fillRect(QRectF(rect.left() + x, rect.top() + y, 6, 6), raised);
        }
    }
    painter.restore();
}

void paintThumbnail(QPainter& painter, const QRectF& rect, const QString& file, double radius) {
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip);
    paintChecker(painter, rect);
    if (isVideoFile(file)) {
        paintIcon(painter, rect, "film", 20);
    } else if (const QImage& picture = pictureThumb(file).picture; !picture.isNull()) {
        const QSizeF size =
            QSizeF(picture.size()).scaled(rect.size() - QSizeF(6, 6), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(rect.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    } else if (!file.isEmpty()) {
        paintIcon(painter, rect, "circle-alert", 18);
    }
    painter.restore();
}

void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(rect, 4, 4);
    painter.fillPath(path, fill);
    painter.setPen(readableOn(fill));
    painter.drawText(rect, Qt::AlignCenter, text);
}

void CardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(6, 6, -6, -6);
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    p.fillPath(path, themeColor("color.surface"));
    const QRectF area(card.left(), card.top(), card.width(), 78);
    const QString file = index.data(ItemFileRole).toString();
    p.save();
    p.setClipPath(path);
    paintChecker(p, area);
    if (isVideoFile(file)) {
        paintIcon(p, area, "film", 28);
    } else if (const QImage& picture = pictureThumb(file).picture; !picture.isNull()) {
        const QSizeF size =
            QSizeF(picture.size()).scaled(QSizeF(0.92 * area.width(), 62), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(area.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture);
    }
    p.restore();
    const QString state = index.data(ItemStateRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    QColor border =
        state == QLatin1String("now") ? themeColor("color.success") : themeColor("color.border");
    if (selected) {
        border = themeColor("color.accent");
    }
    p.setPen(QPen(border, selected ? 1.6 : 1));
    p.drawPath(path);
    const QFont small = scaledFont(option.font, 0.86);
    p.setFont(small);
    p.setPen(themeColor("color.text.tertiary"));
    const QRectF line(card.left() + 10, area.bottom() + 8, card.width() - 20, 20);
    const int number = index.data(ItemNumberRole).toInt();
    const QString numberText = number < 1 ? QStringLiteral("\u2014") : QString::number(number);
    const double numberBox = QFontMetricsF(small).horizontalAdvance(numberText) + 8;
    p.drawText(QRectF(line.left(), line.top(), numberBox, line.height()),
               Qt::AlignLeft | Qt::AlignVCenter, numberText);
    double right = line.right();
    if (!state.isEmpty()) {
        double w = 0;
        paintBadge(p, scaledFont(option.font, 0.78), state, right, line.center().y(), &w);
        right -= w + 8;
    }
    QFont name = option.font;
    name.setWeight(QFont::Weight(500));
    p.setFont(name);
    p.setPen(themeColor("color.text"));
    const QRectF nameBox(line.left() + numberBox, line.top(), right - line.left() - numberBox,
                         line.height());
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(name).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                             int(nameBox.width())));
    p.setFont(small);
    p.setPen(themeColor("color.text.secondary"));
    p.drawText(QRectF(card.left() + 10, line.bottom() + 4, card.width() - 20, 20),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(small).elidedText(index.data(ItemSummaryRole).toString(),
                                              Qt::ElideRight, int(card.width() - 20)));
    p.restore();
}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* list = qobject_cast<const QListWidget*>(option.widget);
    if (list != nullptr && list->gridSize().isValid()) {
        return list->gridSize();
    }
    return {340, 142};
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(16, 3, -6, -3);
    QPainterPath path;
    path.addRoundedRect(row, 8, 8);
    if (option.state & QStyle::State_Selected) {
        p.fillPath(path, themeColor("color.selection"));
        p.setPen(QPen(themeColor("color.accent"), 1));
        p.drawPath(path);
    } else if (option.state & QStyle::State_MouseOver) {
        p.fillPath(path, themeColor("color.hover"));
    }
    const QRectF thumb(row.left() + 8, row.center().y() - 22, 80, 44);
    paintThumbnail(p, thumb, index.data(ItemFileRole).toString(), 5);
    double right = row.right() - 10;
    const QString state = index.data(ItemStateRole).toString();
    if (!state.isEmpty()) {
        double w = 0;
        paintBadge(p, scaledFont(option.font, 0.8), state, right, row.center().y(), &w);
        right -= w + 8;
    }
    if (index.data(ItemDarkHintRole).toBool()) {
        const QRectF circle(right - 12, row.center().y() - 6, 12, 12);
        p.setPen(QPen(themeColor("color.warning"), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        QPainterPath half;
        half.moveTo(circle.center());
        half.lineTo(circle.center().x(), circle.top());
        half.arcTo(circle, 90, 180);
        half.closeSubpath();
        p.fillPath(half, themeColor("color.warning"));
        right -= 20;
    }
    const double left = thumb.right() + 12;
    const double width = right - left;
    QFont name = option.font;
    name.setWeight(QFont::Weight(500));
    const QFontMetrics nameMetrics(name);
    p.setFont(name);
    p.setPen(themeColor("color.text"));
    p.drawText(
        QRectF(left, row.top() + 9, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(width)));
    p.setFont(scaledFont(option.font, 0.86));
    p.setPen(themeColor("color.text.secondary"));
    const QRectF second(left, row.top() + 11 + nameMetrics.height(), width,
                        row.bottom() - 4 - (row.top() + 11 + nameMetrics.height()));
    p.setClipRect(second);
    p.drawText(second, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               index.data(ItemSummaryRole).toString());
    p.restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {300, 80};
}

}  // namespace tandra::dynlib
