#include "looks/border_thumbnail.h"

#include <QConicalGradient>
#include <QJsonArray>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "looks/border_store.h"

namespace tandra {

namespace {

constexpr double kWidth = 96;
constexpr double kHeight = 56;

}  // namespace

double thumbnailStrokeWidth(const QJsonObject& look) {
    return std::clamp(look.value("border").toObject().value("width").toDouble(6) / 2, 1.0, 6.0);
}

QPixmap borderThumbnail(const QJsonObject& look, double ratio) {
    QPixmap pixmap(static_cast<int>(std::round(kWidth * ratio)),
                   static_cast<int>(std::round(kHeight * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QJsonObject border = look.value("border").toObject();
    QList<QColor> colors;
    for (const QJsonValue& value : border.value("colors").toArray()) {
        const QJsonObject c = value.toObject();
        colors.append(QColor::fromRgbF(static_cast<float>(c.value("r").toDouble(0)),
                                       static_cast<float>(c.value("g").toDouble(0)),
                                       static_cast<float>(c.value("b").toDouble(0)),
                                       static_cast<float>(c.value("a").toDouble(1))));
    }
    if (colors.isEmpty()) {
        colors.append(Qt::white);
    }
    const double w = thumbnailStrokeWidth(look);
    const double g = std::min(border.value("glow").toDouble(0) / 2, 8.0);
    const double inset = w / 2 + g + 2;
    QRectF rect = QRectF(0, 0, kWidth, kHeight).adjusted(inset, inset, -inset, -inset);
    if (look.value("shape").toString() == QLatin1String("circle")) {
        const double side = std::min(rect.width(), rect.height());
        rect = QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    }
    const QPainterPath path = borders::shapePath(rect, look, 0.5);
    painter.fillPath(path, QColor(255, 255, 255, 22));
    QBrush brush(colors.first());
    if (colors.size() > 1) {
        QConicalGradient conical(rect.center(), 90 - border.value("angle").toDouble(0));
        for (int i = 0; i < colors.size(); ++i) {
            conical.setColorAt(static_cast<double>(i) / colors.size(), colors.at(i));
        }
        conical.setColorAt(1, colors.first());
        brush = QBrush(conical);
    }
    const auto stroke = [&](double width) {
        painter.strokePath(path, QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    };
    if (g > 0) {
        painter.setOpacity(0.12);
        for (int k = 3; k >= 1; --k) {
            stroke(k * g / 1.5 + w);
        }
        painter.setOpacity(1);
    }
    stroke(w);
    return pixmap;
}

}  // namespace tandra
