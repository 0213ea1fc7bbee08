#include "chat/rows/event_cards.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <cmath>

#include "chat/chat_events.h"

namespace tandra::chat {
namespace {

constexpr int kAlignLeft = 1;
constexpr int kAlignRight = 2;
constexpr int kAlignCentre = 4;

const char* const kStarSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='white' stroke-width='1.5' "
    "stroke-linecap='round' stroke-linejoin='round'><path d='M12 2.8l2.8 5.8 6.3.9-4.6 4.4 1.1 6.3L12 17.2 6.4 "
    "20.2l1.1-6.3-4.6-4.4 6.3-.9z'/></svg>";

bool applyLineAnimation(QPainter* painter, const QString& name, double size, qint64 clockMs) {
    if (name == QLatin1String("pulse")) {
        const double c = pingPong(cardLoopPhase(clockMs, 2000), Ease::Standard);
        painter->setOpacity(painter->opacity() * (1 - 0.5 * c));
        return true;
    }
    if (name == QLatin1String("bounce")) {
        const double q = cardLoopPhase(clockMs, 1000);
        const double d = q < 0.5 ? 1 - ease(Ease::Accelerate, 2 * q) : ease(Ease::Decelerate, 2 * q - 1);
        painter->translate(0, -0.25 * size * d);
        return true;
    }
    return false;
}

double iconSizeByName(const QJsonObject& icon, const char* member, double small, double middle, double large,
                      double scale) {
    const QString name = icon.value(QLatin1String(member)).toString();
    return (name == QLatin1String("sm") ? small : name == QLatin1String("lg") ? large : middle) * scale;
}

void drawIconGlyph(QPainter* painter, const QRectF& box, const QString& glyph, double px, const QColor& colour,
                   bool animated, qint64 clockMs, bool* animating) {
    painter->save();
    if (animated) {
        applyLineAnimation(painter, QStringLiteral("bounce"), 1.25 * px, clockMs);
        *animating = true;
    }
    painter->setPen(colour);
    painter->setFont(cardFont(QString(), px, 400, false));
    painter->drawText(box, Qt::AlignCenter, glyph);
    painter->restore();
}

int alignmentOf(const QString& name) {
    return name == QLatin1String("left") ? kAlignLeft : name == QLatin1String("right") ? kAlignRight : kAlignCentre;
}

QString lineText(const QJsonObject& meta, const QJsonObject& line, const char* key) {
    const QJsonObject cardText = meta.value(QStringLiteral("cardText")).toObject();
    if (cardText.contains(QLatin1String(key))) {
        return cardText.value(QLatin1String(key)).toString();
    }
    return line.value(QStringLiteral("content")).toString();
}

QString familyOf(const QJsonObject& line) {
    const QString family = line.value(QStringLiteral("font")).toString();
    return family.isEmpty() ? QStringLiteral("Inter") : family;
}

void drawIcon(QPainter* painter, const QRectF& box, const QJsonObject& event, const QJsonObject& icon, double s,
              qint64 clockMs, const CardPictures& pictures, bool* animating) {
    const auto picture = [&](const QString& source, qint64 clock) { return pictures ? pictures(source, clock) : QImage(); };
    painter->fillPath(roundedPath(box, 12 * s), QColor(0, 0, 0, 51));
    const QString type = icon.value(QStringLiteral("type")).toString();
    const QString emoteUrl = icon.value(QStringLiteral("emoteUrl")).toString();
    const double k = box.width();
    if (type == QLatin1String("emote") && !emoteUrl.isEmpty()) {
        drawImageFitted(painter, picture(emoteUrl, clockMs), centredSquare(box, iconSizeByName(icon, "emoteSize", 24, 32, 40, s)));
        return;
    }
    const QString emoji = icon.value(QStringLiteral("emoji")).toString();
    if (type == QLatin1String("emoji") && !emoji.isEmpty()) {
        drawIconGlyph(painter, box, emoji, iconSizeByName(icon, "emoteSize", 20, 26, 32, s), Qt::white, false, clockMs, animating);
        return;
    }
    const QString custom = icon.value(QStringLiteral("customIconUrl")).toString();
    if (type == QLatin1String("custom") && (!custom.isEmpty() || !emoteUrl.isEmpty())) {
        drawImageFitted(painter, picture(custom.isEmpty() ? emoteUrl : custom, clockMs),
                        centredSquare(box, iconSizeByName(icon, "customIconSize", 32, 40, 48, s)));
        return;
    }
    const QString symbol = icon.value(QStringLiteral("symbolPath")).toString();
    if (type == QLatin1String("symbol") && !symbol.isEmpty()) {
        QImage shape = picture(symbol, 0);
        if (shape.isNull()) {
            return;
        }
        shape = shape.convertToFormat(QImage::Format_ARGB32);
        const QString tint = icon.value(QStringLiteral("iconColor")).toString();
        if (tint.isEmpty()) {
            shape.invertPixels(QImage::InvertRgb);
        } else {
            QImage tinted(shape.size(), QImage::Format_ARGB32_Premultiplied);
            tinted.fill(hueTintColor(tint));
            QPainter mask(&tinted);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.drawImage(0, 0, shape);
            mask.end();
            shape = tinted;
        }
        drawImageFitted(painter, shape, centredSquare(box, 0.7 * k));
        return;
    }
    const QString named = icon.value(QStringLiteral("iconSymbol")).toString();
    if (type == QLatin1String("icon") && !named.isEmpty()) {
        const QColor colour = parseCssColor(icon.value(QStringLiteral("iconColor")).toString());
        drawIconGlyph(painter, box, iconGlyph(named), 24 * s, colour.isValid() ? colour : QColor(Qt::white),
                      icon.value(QStringLiteral("iconAnimated")).toBool(), clockMs, animating);
        return;
    }
    const QString art = event.value(QStringLiteral("art")).toString();
    if (art.isEmpty()) {
        painter->save();
        painter->setOpacity(painter->opacity() * 0.8);
        QSvgRenderer star{QByteArray(kStarSvg)};
        star.render(painter, centredSquare(box, 20 * s));
        painter->restore();
        return;
    }
    drawImageFitted(painter, picture(art, clockMs), centredSquare(box, 24 * s));
}

}  // namespace

QString iconGlyph(const QString& name) {
    static const QHash<QString, QString> glyphs = {
        {QStringLiteral("star"), QStringLiteral("\u2605")},        {QStringLiteral("heart"), QStringLiteral("\u2665")},
        {QStringLiteral("diamond"), QStringLiteral("\u25C6")},     {QStringLiteral("crown"), QStringLiteral("\U0001F451")},
        {QStringLiteral("fire"), QStringLiteral("\U0001F525")},    {QStringLiteral("bolt"), QStringLiteral("\u26A1")},
        {QStringLiteral("sparkle"), QStringLiteral("\u2728")},     {QStringLiteral("trophy"), QStringLiteral("\U0001F3C6")},
        {QStringLiteral("gem"), QStringLiteral("\U0001F48E")},     {QStringLiteral("rocket"), QStringLiteral("\U0001F680")},
        {QStringLiteral("party"), QStringLiteral("\U0001F389")},   {QStringLiteral("music"), QStringLiteral("\U0001F3B5")}};
    return glyphs.value(name, name);
}

int cardHeight(const QJsonObject& event, int width, double scale) {
    if (event.value(QStringLiteral("kind")).toString() != QLatin1String("redemption")) {
        return 0;
    }
    const QJsonObject meta = event.value(QStringLiteral("meta")).toObject();
    const QString builtIn = meta.value(QStringLiteral("builtInType")).toString();
    if (builtIn == QLatin1String("first") || builtIn == QLatin1String("second")) {
        return int(paintArrivalCard(nullptr, QRectF(0, 0, width, 0), event, builtIn == QLatin1String("first"), scale));
    }
    const QJsonObject design = meta.value(QStringLiteral("cardDesign")).toObject();
    if (design.value(QStringLiteral("version")).toInt() != 2) {
        return 0;
    }
    return int(paintDesignCard(nullptr, QRectF(0, 0, width, 0), event, design, scale, 0, {}, nullptr));
}

bool paintCard(QPainter* painter, const QRectF& rect, const QJsonObject& event, double scale, qint64 clockMs,
               const CardPictures& pictures) {
    const QJsonObject meta = event.value(QStringLiteral("meta")).toObject();
    const QString builtIn = meta.value(QStringLiteral("builtInType")).toString();
    if (builtIn == QLatin1String("first") || builtIn == QLatin1String("second")) {
        paintArrivalCard(painter, rect, event, builtIn == QLatin1String("first"), scale);
        return false;
    }
    bool animating = false;
    paintDesignCard(painter, rect, event, meta.value(QStringLiteral("cardDesign")).toObject(), scale, clockMs, pictures,
                    &animating);
    return animating;
}

double paintDesignCard(QPainter* painter, const QRectF& rect, const QJsonObject& event, const QJsonObject& design,
                       double s, qint64 clockMs, const CardPictures& pictures, bool* animating) {
    bool moved = false;
    const QJsonObject meta = event.value(QStringLiteral("meta")).toObject();
    const QJsonObject border = design.value(QStringLiteral("border")).toObject();
    const QJsonObject iconDesign = design.value(QStringLiteral("icon")).toObject();
    const QJsonObject line1 = design.value(QStringLiteral("textLine1")).toObject();
    const QJsonObject line2 = design.value(QStringLiteral("textLine2")).toObject();
    const int alignment = alignmentOf(design.value(QStringLiteral("textAlign")).toString());
    const double w = rect.width();
    const double p = 12 * s;
    const double borderWidth = border.value(QStringLiteral("width")).toDouble();
    const double b = borderWidth > 0 ? borderWidth * s : 0;
    const double k = 48 * s;
    const QString iconType = iconDesign.value(QStringLiteral("type")).toString();
    const bool hasIcon = !iconType.isEmpty() && iconType != QLatin1String("none");
    const double x0 = p + b + (hasIcon ? k + 12 * s : 0);
    const double t = std::max(10.0, w - x0 - b - p);

    const QString text1 = lineText(meta, line1, "line1");
    const auto [a1, a2unused] = textSizePair(line1.value(QStringLiteral("size")).toString());
    (void)a2unused;
    const QFont font1 = cardFont(familyOf(line1), a1 * s, 500, false);
    const double h1 = 1.2 * a1 * s;
    const double block1 = text1.isEmpty() ? 0 : layoutCardText(nullptr, text1, font1, h1, {}, t, alignment, true);

    const QString text2 = lineText(meta, line2, "line2");
    const int b2 = textSizePair(line2.value(QStringLiteral("size")).toString()).second;
    const QFont font2 = cardFont(familyOf(line2), b2 * s, 700, false);
    const double h2 = 1.2 * b2 * s;
    double natural = 0;
    if (!text2.isEmpty()) {
        layoutCardText(nullptr, text2, font2, h2, {}, t, kAlignLeft, false, &natural);
    }
    const double shrink = natural > t && natural > 0 ? std::max(0.6, t / natural) : 1.0;

    const QString said = event.value(QStringLiteral("text")).toString();
    const QString message = said.trimmed().isEmpty() ? QString() : QStringLiteral("\u201C%1\u201D").arg(said);
    const QFont font3 = cardFont(QString(), 14 * s, 400, true);
    const double block3 = message.isEmpty() ? 0 : layoutCardText(nullptr, message, font3, 20 * s, {}, t, alignment, true);

    const double q = block1 + 2 * s + (text2.isEmpty() ? 0 : h2) + (block3 > 0 ? 4 * s + block3 : 0);
    const double content = std::max(hasIcon ? k : 0.0, q);
    const double height = std::ceil(2 * b + 2 * p + content);
    if (painter == nullptr) {
        return height;
    }
    const double y0 = p + b + (content - q) / 2;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    const QRectF card(0, 0, w, height);
    const QPainterPath shape = roundedPath(card, 16 * s);
    const QJsonObject background = design.value(QStringLiteral("background")).toObject();
    if (background.value(QStringLiteral("type")).toString() == QLatin1String("solid")) {
        const QColor colour = parseCssColor(background.value(QStringLiteral("color")).toString());
        painter->fillPath(shape, colour.isValid() ? colour : QColor(26, 26, 46));
    } else {
        QList<QColor> colours = readColorList(background.value(QStringLiteral("colors")).toArray(), true);
        if (colours.isEmpty()) {
            colours = {QColor(26, 26, 46), QColor(22, 33, 62)};
        }
        painter->fillPath(shape, angleGradient(card, background.value(QStringLiteral("angle")).toDouble(135), colours));
    }
    const QRectF innerRect = card.adjusted(b, b, -b, -b);
    const QPainterPath inner = roundedPath(innerRect, std::max(0.0, 16 * s - b));
    if (b > 0) {
        const QColor colour = parseCssColor(border.value(QStringLiteral("color")).toString());
        painter->fillPath(shape.subtracted(inner), colour.isValid() ? colour : QColor(Qt::black));
    }
    const QJsonObject texture = design.value(QStringLiteral("texture")).toObject();
    const QString pattern = texture.value(QStringLiteral("pattern")).toString();
    if (texture.value(QStringLiteral("enabled")).toBool() && !pattern.isEmpty() && pictures) {
        const QImage tile = pictures(QStringLiteral("tandra-texture:%1@%2").arg(pattern).arg(roundAway(100 * s)), 0);
        if (!tile.isNull()) {
            painter->save();
            painter->setClipPath(inner);
            painter->setOpacity(texture.value(QStringLiteral("opacity")).toDouble(15) / 100.0);
            const QString blend = texture.value(QStringLiteral("blendMode")).toString();
            painter->setCompositionMode(blend == QLatin1String("multiply")     ? QPainter::CompositionMode_Multiply
                                        : blend == QLatin1String("soft-light") ? QPainter::CompositionMode_SoftLight
                                        : blend == QLatin1String("normal")     ? QPainter::CompositionMode_SourceOver
                                                                               : QPainter::CompositionMode_Overlay);
            QBrush brush(tile);
            brush.setTransform(QTransform::fromTranslate(innerRect.left(), innerRect.top()));
            painter->fillRect(innerRect, brush);
            painter->restore();
        }
    }
    if (hasIcon) {
        drawIcon(painter, QRectF(p + b, p + b + (content - k) / 2, k, k), event, iconDesign, s, clockMs, pictures, &moved);
    }
    if (!text1.isEmpty()) {
        painter->save();
        painter->setClipRect(innerRect);
        moved = applyLineAnimation(painter, line1.value(QStringLiteral("animation")).toString(), block1, clockMs) || moved;
        painter->setPen(textPen(line1.value(QStringLiteral("color")).toObject(), x0, x0 + t));
        layoutCardText(painter, text1, font1, h1, QPointF(x0, y0), t, alignment, true);
        painter->restore();
    }
    if (!text2.isEmpty()) {
        painter->save();
        painter->setClipRect(QRectF(x0, innerRect.top(), t, innerRect.height()));
        moved = applyLineAnimation(painter, line2.value(QStringLiteral("animation")).toString(), h2, clockMs) || moved;
        QFont shrunk = font2;
        shrunk.setPixelSize(std::max(1, roundAway(shrink * b2 * s)));
        const double drawn = shrink * natural;
        const double x2 = alignment == kAlignRight ? x0 + t - drawn : alignment == kAlignCentre ? x0 + (t - drawn) / 2 : x0;
        painter->setPen(textPen(line2.value(QStringLiteral("color")).toObject(), x2, x2 + drawn));
        layoutCardText(painter, text2, shrunk, shrink * h2, QPointF(x2, y0 + block1 + 2 * s), drawn + 2, kAlignLeft, false);
        painter->restore();
    }
    if (!message.isEmpty()) {
        painter->setPen(QColor(255, 255, 255, 191));
        layoutCardText(painter, message, font3, 20 * s,
                       QPointF(x0, y0 + block1 + 2 * s + (text2.isEmpty() ? 0 : h2) + 4 * s), t, alignment, true);
    }
    painter->restore();
    if (animating) {
        *animating = moved;
    }
    return height;
}

double paintArrivalCard(QPainter* painter, const QRectF& rect, const QJsonObject& event, bool isFirst, double s) {
    const QString name = eventAuthorName(event);
    const QString ordinal = isFirst ? QStringLiteral("1st") : QStringLiteral("2nd");
    const QString title = QCoreApplication::translate("QObject", "%1 was %2 to the stream!").arg(name, ordinal);
    const qint64 lifetime = event.value(QStringLiteral("meta")).toObject().value(QStringLiteral("counts")).toObject()
                                .value(QStringLiteral("lifetime")).toInteger();
    const QString count = lifetime >= 1 ? QCoreApplication::translate("QObject", "%1 has been %2 %3 time%4!")
                                              .arg(name, ordinal)
                                              .arg(lifetime)
                                              .arg(lifetime == 1 ? QString() : QStringLiteral("s"))
                                        : QString();
    const double o = 12 * s;
    const double w = rect.width();
    const double t = std::max(10.0, w - 2 * o - 2 * s);
    const QFont titleFont = cardFont(QString(), 14 * s, 700, false);
    const QFont countFont = cardFont(QString(), 12 * s, 400, true);
    const double ht = layoutCardText(nullptr, title, titleFont, 20 * s, {}, t, kAlignCentre, true);
    const double hc = count.isEmpty() ? 0 : layoutCardText(nullptr, count, countFont, 16 * s, {}, t, kAlignCentre, true);
    const double gap = hc > 0 ? 2 * s : 0;
    const double height = std::ceil(16 * s + ht + gap + hc + 2 * s);
    if (painter == nullptr) {
        return height;
    }
    struct Style {
        QColor stop0, stop1, glow1, glow2, border, title, count;
    };
    const Style style = isFirst ? Style{{40, 28, 10, 235}, {20, 14, 5, 230}, {251, 191, 36, 64}, {245, 158, 11, 46},
                                        {251, 191, 36, 77}, {253, 230, 138, 255}, {254, 243, 199, 153}}
                                : Style{{28, 32, 38, 235}, {15, 18, 22, 230}, {148, 163, 184, 56}, {226, 232, 240, 38},
                                        {203, 213, 225, 77}, {226, 232, 240, 255}, {203, 213, 225, 153}};
    const QRectF r(rect.left(), rect.top(), w, height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(roundedPath(r, o), angleGradient(r, 140, {style.stop0, style.stop1}));
    const QRectF area = r.adjusted(s, s, -s, -s);
    painter->save();
    painter->setClipPath(roundedPath(area, o - s));
    painter->setOpacity(0.5);
    const auto glow = [&](const QPointF& point, const QColor& colour, double fade) {
        double radius = 0;
        for (const QPointF& corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
            radius = std::max(radius, std::hypot(corner.x() - point.x(), corner.y() - point.y()));
        }
        QRadialGradient gradient(point, std::max(radius, 1.0));
        QColor clear = colour;
        clear.setAlpha(0);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(fade, clear);
        gradient.setColorAt(1, clear);
        painter->fillRect(area, gradient);
    };
    glow(area.topLeft(), style.glow1, 0.55);
    glow(area.bottomRight(), style.glow2, 0.6);
    painter->restore();
    painter->setPen(QPen(style.border, s, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(roundedPath(r.adjusted(s / 2, s / 2, -s / 2, -s / 2), o - s / 2));
    painter->setPen(style.title);
    layoutCardText(painter, title, titleFont, 20 * s, QPointF(r.left() + s + o, r.top() + s + 8 * s), t, kAlignCentre, true);
    if (!count.isEmpty()) {
        painter->setPen(style.count);
        layoutCardText(painter, count, countFont, 16 * s, QPointF(r.left() + s + o, r.top() + s + 8 * s + ht + 2 * s), t,
                       kAlignCentre, true);
    }
    painter->restore();
    return height;
}

}  // namespace tandra::chat
