#include "chat/rows/card_design.h"

#include <QJsonArray>

#include <cmath>

#include "chat/chat_events.h"
#include "chat/readable_color.h"

namespace tandra::chat {

namespace {

QColor colourOf(const QJsonValue& value) {
    const QColor colour = value.isString() ? QColor(value.toString()) : QColor();
    return colour.isValid() ? colour : QColor();
}

}  // namespace

CardDesign readCardDesign(const QJsonObject& event) {
    CardDesign design;
    const QJsonObject card = event.value(QStringLiteral("meta")).toObject().value(QStringLiteral("cardDesign")).toObject();
    if (card.isEmpty()) {
        return design;
    }
    const QJsonObject background = card.value(QStringLiteral("background")).toObject();
    if (jsonText(background, QStringLiteral("type")) == QLatin1String("gradient")) {
        for (const QJsonValue& value : background.value(QStringLiteral("colors")).toArray()) {
            if (const QColor c = colourOf(value); c.isValid()) {
                design.colors.append(c);
            }
        }
        const QJsonValue angle = background.value(QStringLiteral("angle"));
        design.angle = angle.isDouble() ? angle.toDouble() : 135;
    } else if (const QColor c = colourOf(background.value(QStringLiteral("color"))); c.isValid()) {
        design.colors.append(c);
    }
    if (design.colors.isEmpty()) {
        return design;
    }
    const QJsonObject border = card.value(QStringLiteral("border")).toObject();
    design.borderColor = colourOf(border.value(QStringLiteral("color")));
    const QJsonValue width = border.value(QStringLiteral("width"));
    design.borderWidth = width.isDouble() && std::floor(width.toDouble()) == width.toDouble()
                             ? int(width.toDouble())
                             : 0;
    const QJsonObject text =
        card.value(QStringLiteral("textLine1")).toObject().value(QStringLiteral("color")).toObject();
    design.textColor = colourOf(text.value(QStringLiteral("value")));
    const QJsonArray textColours = text.value(QStringLiteral("colors")).toArray();
    if (!design.textColor.isValid() && !textColours.isEmpty()) {
        design.textColor = colourOf(textColours.first());
    }
    const QJsonObject mark = card.value(QStringLiteral("icon")).toObject();
    const QString type = jsonText(mark, QStringLiteral("type"));
    if (type == QLatin1String("emote")) {
        design.iconUrl = jsonText(mark, QStringLiteral("emoteUrl"));
    } else if (type == QLatin1String("custom")) {
        design.iconUrl = jsonText(mark, QStringLiteral("customIconUrl"));
    } else if (type == QLatin1String("emoji")) {
        design.emoji = jsonText(mark, QStringLiteral("emoji"));
    }
    QColor reference = design.colors.first();
    if (design.colors.size() >= 2) {
        const QColor a = design.colors.first();
        const QColor b = design.colors.last();
        reference = QColor::fromRgbF(float((a.redF() + b.redF()) * 0.5), float((a.greenF() + b.greenF()) * 0.5),
                                     float((a.blueF() + b.blueF()) * 0.5), 1.0f);
    }
    if (!design.textColor.isValid() || chatContrast(design.textColor, reference) < 3) {
        design.textColor = chatLuminance(reference) < 0.4 ? QColor(Qt::white) : QColor(Qt::black);
    }
    design.valid = true;
    return design;
}

CardDesign paintedCardDesign(const QJsonObject& event) {
    return messageKind(event) == QLatin1String("redemption") ? readCardDesign(event) : CardDesign();
}

int cardTextInset(const QJsonObject& event) {
    return paintedCardDesign(event).valid ? 60 : 64;
}

QRect cardRect(const QRect& row) {
    return row.adjusted(6, 4, -6, -4);
}

QRect cardTextArea(const QRect& row, const CardDesign& design) {
    return cardRect(row).adjusted(design.valid ? 40 : 44, 5, -8, -5);
}

std::pair<QPointF, QPointF> gradientLine(const QRectF& rect, double degrees) {
    const double a = degrees * M_PI / 180.0;
    const QPointF direction(std::sin(a), -std::cos(a));
    const double half = (rect.width() * std::abs(std::sin(a)) + rect.height() * std::abs(std::cos(a))) / 2;
    return {rect.center() - direction * half, rect.center() + direction * half};
}

}  // namespace tandra::chat
