#include "preview/widget/label_card.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QRegularExpression>

#include "preview/geometry/source_kinds.h"

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

constexpr qint64 kMostPixels = 16'777'216;

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::PreviewWidget", text);
}

}  // namespace

QString labelCardNote(const QString& typeId) {
    if (typeId == QLatin1String("tandra.mirror")) {
        return tr("Mirror: pick what it shows");
    }
    if (typeId == QLatin1String("tandra.switcher")) {
        return tr("Switcher: add the sources it takes turns showing");
    }
    if (typeId.startsWith(QLatin1String("obs."))) {
        return tr("OBS plugin: %1").arg(typeId.mid(4));
    }
    QString note = typeId;
    if (note.startsWith(QLatin1String("tandra."))) {
        note = note.mid(7);
    }
    note.replace('_', ' ');
    return note;
}

QString shortenQuotedPaths(const QString& note) {
    static const QRegularExpression path(
        QStringLiteral(R"re("(?:[A-Za-z]:)?[^"]*[/\\]([^"/\\]+)")re"));
    QString result = note;
    result.replace(path, QStringLiteral("\"\\1\""));
    return result;
}

QImage labelCardImage(QSizeF layerSize, QSize pixels, const QString& label, double ref,
                      QPainter::RenderHints hints) {
    if (pixels.isEmpty() || layerSize.isEmpty() ||
        static_cast<qint64>(pixels.width()) * pixels.height() > kMostPixels) {
        return {};
    }
    QImage card(pixels, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHints(hints);
    painter.scale(pixels.width() / layerSize.width(), pixels.height() / layerSize.height());
    const QRectF rect(QPointF(0, 0), layerSize);
    painter.setClipRect(rect);
    painter.fillRect(rect, QColor(255, 255, 255, 10));
    painter.setPen(QPen(QColor(255, 255, 255, 55), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(rect);

    const QRectF inner = rect.adjusted(rect.width() * 0.08, rect.height() * 0.08,
                                       -rect.width() * 0.08, -rect.height() * 0.08);
    QFont font(resolveFontFamily(QStringLiteral("Inter")));
    font.setWeight(QFont::DemiBold);
    int size = std::max(10, static_cast<int>(std::lround(
                                std::min({rect.height() * 0.0625, rect.width() / 26, ref / 36}))));
    QRectF bounds;
    // Smaller until the label fits inside the card's margins, or as small as it may get.
    while (true) {
        font.setPixelSize(size);
        bounds = QFontMetricsF(font).boundingRect(inner, Qt::AlignCenter | Qt::TextWordWrap, label);
        if ((bounds.width() <= inner.width() && bounds.height() <= inner.height()) || size < 7) {
            break;
        }
        size = std::max(6, static_cast<int>(std::lround(size * 0.85)));
    }
    painter.setFont(font);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(18, 18, 22, 200));
    painter.drawRoundedRect(bounds.adjusted(-0.6 * size, -0.35 * size, 0.6 * size, 0.35 * size),
                            0.4 * size, 0.4 * size);
    painter.setPen(QColor(255, 255, 255, 170));
    painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, label);
    return card;
}

}  // namespace tandra
