#include "theme/sheet/style_sheet_template.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tandra {
namespace {

QString sheetText(const char* source) {
    return QCoreApplication::translate("QObject", source);
}

struct Element {
    const char* name;
    std::function<int(const Theme&)> height;
};

int border(const Theme& t) {
    return std::max(0, t.number(QStringLiteral("metric.border")));
}

int spaceXs(const Theme& t) {
    return std::max(0, t.number(QStringLiteral("space.xs")));
}

int control(const Theme& t) {
    return t.number(QStringLiteral("metric.control-height"));
}

int body(const Theme& t) {
    return lineHeight(t, QStringLiteral("font.size.body"));
}

int caption(const Theme& t) {
    return lineHeight(t, QStringLiteral("font.size.caption"));
}

const QList<Element>& styleSheetElementTable() {
    static const QList<Element> table = {
        {"checkbox", [](const Theme&) { return 16; }},
        {"swatch", [](const Theme& t) { return 2 * border(t) + 14; }},
        {"segment", [](const Theme& t) { return body(t) + 6; }},
        {"segmented", [](const Theme& t) { return body(t) + 10; }},
        {"on-air", [](const Theme& t) { return std::min(body(t), 14) + 4; }},
        {"record", [](const Theme& t) { return std::min(body(t), 12) + 4; }},
        {"badge", [](const Theme& t) { return caption(t) + 2; }},
        {"go-live-badge", [](const Theme& t) { return body(t) + 4; }},
        {"text-chip", [](const Theme& t) { return 2 * spaceXs(t) + body(t); }},
        {"menu-item", [](const Theme& t) { return body(t) + 12; }},
        {"dock-button", [](const Theme&) { return 20; }},
        {"font-picker", [](const Theme&) { return 28; }},
        {"control", [](const Theme& t) { return control(t); }},
        {"tool", [](const Theme& t) { return std::min(body(t), 12) + 8; }},
        {"popup", [](const Theme& t) { return 2 * spaceXs(t) + 2 * border(t) + control(t); }},
        {"menu", [](const Theme& t) { return 2 * spaceXs(t) + 2 * border(t) + body(t) + 12; }},
        {"pin", [](const Theme& t) { return 2 * border(t) + body(t) + 6; }},
        {"chip", [](const Theme& t) { return 2 * border(t) + body(t) + 6; }},
        {"group-box", [](const Theme& t) { return 2 * border(t) + caption(t) + 24; }},
        {"nav", [](const Theme& t) { return 2 * spaceXs(t) + body(t); }},
        {"logo", [](const Theme&) { return 34; }},
        {"row", [](const Theme&) { return 28; }},
        {"bulk", [](const Theme& t) { return control(t) + 12; }},
        {"card", [](const Theme& t) { return 2 * border(t) + body(t) + 12; }},
    };
    return table;
}

QString general(double value) {
    return QString::number(value, 'g', 6);
}

}  // namespace

int elementHeight(const Theme& theme, const QString& element) {
    for (const Element& each : styleSheetElementTable())
        if (element == QLatin1String(each.name))
            return each.height(theme);
    return -1;
}

int lineHeight(const Theme& theme, const QString& sizeToken) {
    const int px = std::max(1, theme.number(sizeToken));
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return static_cast<int>(std::floor(px * 1.15));
    QFont font(resolveFontFamily(theme.string(QStringLiteral("font.family"))));
    font.setPixelSize(px);
    return QFontMetrics(font).height();
}

QString resolveFontFamily(const QString& family) {
    if (family.isEmpty() || QFontDatabase::families().contains(family))
        return family;
    const QString substitute = QFont::substitute(family);
    return substitute.isEmpty() ? family : substitute;
}

QString fillStyleSheetTemplate(const Theme& theme, const QString& sheetTemplate, QString& error) {
    static const QRegularExpression placeholder(
        QStringLiteral(R"(\{\{([a-z0-9.\-]+)(?:@([a-z0-9\-]+))?\}\})"));
    QString result;
    result.reserve(sheetTemplate.size());
    QHash<QString, int> heights;
    qsizetype end = 0;
    for (auto it = placeholder.globalMatch(sheetTemplate); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result.append(QStringView(sheetTemplate).mid(end, match.capturedStart() - end));
        end = match.capturedEnd();
        const QString token = match.captured(1);
        const QString element = match.captured(2);
        const auto found = theme.tokens.constFind(token);
        if (found == theme.tokens.cend()) {
            error = sheetText("stylesheet uses \"%1\", which the theme contract doesn't define")
                        .arg(token);
            return {};
        }
        if (element.isEmpty()) {
            if (found->typeId() == QMetaType::QColor) {
                const QColor c = found->value<QColor>();
                result.append(QStringLiteral("rgba(%1, %2, %3, %4)")
                                  .arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue())
                                  .arg(c.alpha()));
            } else if (found->typeId() == QMetaType::Double) {
                result.append(general(found->toDouble()));
            } else if (token == QLatin1String("font.family")) {
                result.append(resolveFontFamily(found->toString()));
            } else {
                result.append(found->toString());
            }
            continue;
        }
        const bool known = std::any_of(
            styleSheetElementTable().begin(), styleSheetElementTable().end(),
            [&element](const Element& each) { return element == QLatin1String(each.name); });
        if (!token.startsWith(QLatin1String("radius.")) || !known) {
            error = sheetText("stylesheet fits \"%1\" to \"%2\", which isn't a radius fitted to a "
                              "known element")
                        .arg(token, element);
            return {};
        }
        if (!heights.contains(element))
            heights.insert(element, elementHeight(theme, element));
        const int height = heights.value(element);
        const int half = height < 1 ? 0 : height / 2;
        const double r = theme.numberF(token);
        result.append(general(r > half ? half : std::max(r, 0.0)));
    }
    result.append(QStringView(sheetTemplate).mid(end));
    return result;
}

}  // namespace tandra
