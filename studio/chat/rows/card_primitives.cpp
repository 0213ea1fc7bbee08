#include "chat/rows/card_primitives.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

namespace tandra::chat {
namespace {

int hexDigit(QChar c) {
    bool ok = false;
    const int value = QString(c).toInt(&ok, 16);
    return ok ? value : 0;
}

int hexPair(const QString& digits, int at) {
    return hexDigit(digits[at]) * 16 + hexDigit(digits[at + 1]);
}

}  // namespace

int roundAway(double value) {
    return value >= 0 ? int(value + 0.5) : int(value - 0.5);
}

int parseCssChannel(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = 0;
    if (trimmed.endsWith(QLatin1Char('%'))) {
        value = trimmed.chopped(1).toDouble(&ok) * 2.55;
    } else {
        value = trimmed.toDouble(&ok);
    }
    return ok ? std::clamp(roundAway(value), 0, 255) : 0;
}

QColor parseCssColor(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('#'))) {
        const QString d = trimmed.mid(1);
        switch (d.size()) {
        case 3:
            return QColor(hexDigit(d[0]) * 17, hexDigit(d[1]) * 17, hexDigit(d[2]) * 17, 255);
        case 4:
            return QColor(hexDigit(d[0]) * 17, hexDigit(d[1]) * 17, hexDigit(d[2]) * 17, hexDigit(d[3]) * 17);
        case 6:
            return QColor(hexPair(d, 0), hexPair(d, 2), hexPair(d, 4), 255);
        case 8:
            return QColor(hexPair(d, 0), hexPair(d, 2), hexPair(d, 4), hexPair(d, 6));
        default:
            return {};
        }
    }
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("rgb"))) {
        const qsizetype open = lower.indexOf(QLatin1Char('('));
        const qsizetype close = lower.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < 0 || close < open) {
            return {};
        }
        static const QRegularExpression separators(QStringLiteral("[,/\\s]+"));
        const QStringList parts = lower.mid(open + 1, close - open - 1).split(separators, Qt::SkipEmptyParts);
        if (parts.size() < 3) {
            return {};
        }
        double alpha = 1.0;
        if (parts.size() > 3) {
            const QString a = parts[3];
            alpha = a.endsWith(QLatin1Char('%')) ? a.chopped(1).toDouble() / 100.0 : a.toDouble();
        }
        return QColor(parseCssChannel(parts[0]), parseCssChannel(parts[1]), parseCssChannel(parts[2]),
                      std::clamp(roundAway(alpha * 255), 0, 255));
    }
    if (lower == QLatin1String("white")) {
        return QColor(255, 255, 255, 255);
    }
    if (lower == QLatin1String("black")) {
        return QColor(0, 0, 0, 255);
    }
    if (lower == QLatin1String("transparent")) {
        return QColor(0, 0, 0, 0);
    }
    return {};
}

QColor colorFromArray(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    if (array.size() <= 3) {
        return {};
    }
    int channels[4];
    for (int i = 0; i < 4; ++i) {
        channels[i] = array[i].isDouble() ? array[i].toInt() : 0;
        if (channels[i] < 0 || channels[i] > 255) {
            return {};
        }
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

QList<QColor> readColorList(const QJsonArray& array, bool asText) {
    QList<QColor> colours;
    for (const QJsonValue& value : array) {
        const QColor colour = asText ? parseCssColor(value.toString()) : colorFromArray(value);
        if (colour.isValid()) {
            colours.append(colour);
        }
    }
    return colours;
}

void setEvenStops(QGradient& gradient, const QList<QColor>& colours) {
    const qsizetype n = colours.size();
    for (qsizetype i = 0; i < n; ++i) {
        gradient.setColorAt(n < 2 ? 0.0 : double(i) / double(n - 1), colours[i]);
    }
}

QLinearGradient angleGradient(const QRectF& rect, double degrees, const QList<QColor>& colours) {
    const double theta = degrees * M_PI / 180.0;
    const QPointF c = rect.center();
    const double half = (rect.width() * std::abs(std::sin(theta)) + rect.height() * std::abs(std::cos(theta))) / 2;
    QLinearGradient gradient(QPointF(c.x() - half * std::sin(theta), c.y() + half * std::cos(theta)),
                             QPointF(c.x() + half * std::sin(theta), c.y() - half * std::cos(theta)));
    setEvenStops(gradient, colours);
    return gradient;
}

QPen textPen(const QJsonObject& spec, double x0, double x1) {
    if (spec.value(QStringLiteral("type")).toString() == QLatin1String("gradient")) {
        const QList<QColor> colours = readColorList(spec.value(QStringLiteral("colors")).toArray(), true);
        if (colours.isEmpty()) {
            return QPen(Qt::white);
        }
        QLinearGradient gradient(QPointF(x0, 0), QPointF(std::max(x1, x0 + 1), 0));
        setEvenStops(gradient, colours);
        return QPen(QBrush(gradient), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    }
    const QColor colour = parseCssColor(spec.value(QStringLiteral("value")).toString());
    return QPen(colour.isValid() ? colour : QColor(Qt::white));
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, std::max(0.0, radius), std::max(0.0, radius), Qt::AbsoluteSize);
    return path;
}

QString cardFontFamily(const QString& family) {
    static QHash<QString, QString> cache;
    static const QStringList builtIn = {"Poppins", "Nunito", "Outfit", "Bangers", "Fredoka One", "Bungee", "Righteous",
                                        "Permanent Marker", "Caveat", "Kalam", "Orbitron", "Press Start 2P", "VT323",
                                        "Creepster"};
    const QString trimmed = family.trimmed();
    const QString key = trimmed.toLower();
    if (auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    QString result = trimmed;
    for (const QString& name : builtIn) {
        if (name.compare(trimmed, Qt::CaseInsensitive) == 0) {
            QString file = name;
            file.remove(QLatin1Char(' '));
            const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/card/%1-Regular.ttf").arg(file));
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty()) {
                result = families.first();
            }
            break;
        }
    }
    cache.insert(key, result);
    return result;
}

QFont cardFont(const QString& family, double px, int weight, bool italic) {
    QFont font = QApplication::font();
    if (!family.isEmpty()) {
        font.setFamily(cardFontFamily(family));
    }
    font.setPixelSize(std::max(1, roundAway(px)));
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

double cubicBezierEase(double x1, double y1, double x2, double y2, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto curve = [](double a, double b, double s) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; };
    double low = 0;
    double high = 1;
    for (int step = 0; step < 24; ++step) {
        const double mid = (low + high) / 2;
        if (t > curve(x1, x2, mid)) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return curve(y1, y2, (low + high) / 2);
}

double ease(Ease curve, double t) {
    switch (curve) {
    case Ease::Standard:
        return cubicBezierEase(0.4, 0, 0.6, 1, t);
    case Ease::InOut:
        return cubicBezierEase(0.42, 0, 0.58, 1, t);
    case Ease::Accelerate:
        return cubicBezierEase(0.8, 0, 1, 1, t);
    case Ease::Decelerate:
        return cubicBezierEase(0, 0, 0.2, 1, t);
    }
    return t;
}

double pingPong(double phase, Ease curve) {
    return phase < 0.5 ? ease(curve, 2 * phase) : 1 - ease(curve, 2 * phase - 1);
}

double cardLoopPhase(qint64 clockMs, double periodMs) {
    if (periodMs <= 0) {
        return 0;
    }
    const qint64 n = qint64(periodMs);
    if (n < 1) {
        return 0;
    }
    return double((n + clockMs % n) % n) / periodMs;
}

QRectF centredSquare(const QRectF& box, double side) {
    return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

void drawImageFitted(QPainter* painter, const QImage& image, const QRectF& box) {
    if (image.isNull()) {
        return;
    }
    const double scale = std::min(box.height() / image.height(), box.width() / image.width());
    const QSizeF size(image.width() * scale, image.height() * scale);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), size), image);
    painter->restore();
}

double layoutCardText(QPainter* painter, const QString& text, const QFont& font, double lineHeight,
                      const QPointF& origin, double width, int alignment, bool wrap, double* widest) {
    if (widest) {
        *widest = 0;
    }
    if (text.isEmpty()) {
        return 0;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    double most = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(wrap ? width : 1000000);
        const double natural = line.naturalTextWidth();
        most = std::max(most, natural);
        const double x = alignment == 2 ? width - natural : alignment == 4 ? (width - natural) / 2 : 0;
        line.setPosition(QPointF(x, lines * lineHeight + (lineHeight - line.ascent() - line.descent()) / 2));
        ++lines;
    }
    layout.endLayout();
    if (painter) {
        layout.draw(painter, origin);
    }
    if (widest) {
        *widest = most;
    }
    return lines * lineHeight;
}

std::pair<int, int> textSizePair(const QString& name) {
    if (name == QLatin1String("xs")) {
        return {10, 12};
    }
    if (name == QLatin1String("sm")) {
        return {12, 16};
    }
    if (name == QLatin1String("lg")) {
        return {16, 24};
    }
    return {14, 20};
}

QColor hueTintColor(const QString& colour) {
    QColor parsed = parseCssColor(colour);
    if (!parsed.isValid()) {
        parsed = Qt::white;
    }
    const double hue = std::max(0.0, double(parsed.hslHueF()));
    const double theta = std::round(hue * 360.0) * M_PI / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double r0 = 1;
    const double g0 = 1;
    const double b0 = 0.703144;
    const double r = (0.213 + c * 0.787 - s * 0.213) * r0 + (0.715 - c * 0.715 - s * 0.715) * g0 + (0.072 - c * 0.072 + s * 0.928) * b0;
    const double g = (0.213 - c * 0.213 + s * 0.143) * r0 + (0.715 + c * 0.285 + s * 0.140) * g0 + (0.072 - c * 0.072 - s * 0.283) * b0;
    const double b = (0.213 - c * 0.213 - s * 0.787) * r0 + (0.715 - c * 0.715 + s * 0.715) * g0 + (0.072 + c * 0.928 + s * 0.072) * b0;
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)), float(std::clamp(b, 0.0, 1.0)), 1.0f);
}

QString eventAuthorName(const QJsonObject& event) {
    const QJsonObject author = event.value(QStringLiteral("author")).toObject();
    const QString display = author.value(QStringLiteral("display")).toString();
    return display.isEmpty() ? author.value(QStringLiteral("login")).toString() : display;
}

}  // namespace tandra::chat
