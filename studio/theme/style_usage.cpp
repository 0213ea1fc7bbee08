#include "theme/style_usage.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "theme/theme_manager.h"

namespace tandra {
namespace {

// The next "{" or "}" (`brace`) from `from` that is not part of a "{{…}}" placeholder; -1 when
// there is none.
qsizetype nextBrace(const QString& text, qsizetype from, QChar brace) {
    qsizetype at = from;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('{') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QStringLiteral("}}"), at + 2);
            if (close < 0) {
                return -1;
            }
            at = close + 2;
            continue;
        }
        if (c == brace) {
            return at;
        }
        ++at;
    }
    return -1;
}

}  // namespace

StyleUsage styleUsageOf(const QString& sheetTemplate) {
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression placeholder(
        QStringLiteral(R"(\{\{(?:icon:[a-z0-9\-]+:)?([a-z0-9.\-]+)(?:@[a-z0-9\-]+)?\}\})"));
    static const QRegularExpression objectName(QStringLiteral(R"(#([A-Za-z0-9_\-]+))"));
    static const QRegularExpression className(QStringLiteral(R"(^\.?([A-Za-z_][A-Za-z0-9_\-]*))"));
    static const QRegularExpression propertyName(
        QStringLiteral(R"(^\*?\s*\[\s*([A-Za-z_][A-Za-z0-9_\-]*))"));
    static const QSet<QString> textProperties = {
        QStringLiteral("color"),       QStringLiteral("selection-color"),
        QStringLiteral("selection-background-color"), QStringLiteral("font"),
        QStringLiteral("font-family"), QStringLiteral("font-size"),
        QStringLiteral("font-weight"), QStringLiteral("font-style"),
    };
    StyleUsage usage;
    QString text = sheetTemplate;
    text.remove(comment);
    qsizetype ruleStart = 0;
    while (true) {
        const qsizetype open = nextBrace(text, ruleStart, QLatin1Char('{'));
        if (open < 0) {
            break;
        }
        const qsizetype close = nextBrace(text, open + 1, QLatin1Char('}'));
        if (close < 0) {
            break;
        }
        const QString selectors = text.mid(ruleStart, open - ruleStart);
        const QString body = text.mid(open + 1, close - open - 1);
        ruleStart = close + 1;
        QSet<QString> tokens;
        for (const QString& declaration : body.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString property = declaration.section(QLatin1Char(':'), 0, 0).trimmed();
            if (textProperties.contains(property)) {
                continue;
            }
            for (auto it = placeholder.globalMatch(declaration); it.hasNext();) {
                tokens.insert(it.next().captured(1));
            }
        }
        if (tokens.isEmpty()) {
            continue;
        }
        for (const QString& each : selectors.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString selector = each.trimmed();
            if (selector.isEmpty()) {
                continue;
            }
            selector = selector.section(QLatin1Char(':'), 0, 0);
            if (const QRegularExpressionMatch id = objectName.match(selector); id.hasMatch()) {
                usage.byId[id.captured(1)].unite(tokens);
            } else if (const QRegularExpressionMatch type = className.match(selector); type.hasMatch()) {
                usage.byType[type.captured(1)].unite(tokens);
            } else if (const QRegularExpressionMatch carried = propertyName.match(selector);
                       carried.hasMatch()) {
                usage.byProperty[carried.captured(1)].unite(tokens);
            } else {
                usage.everywhere.unite(tokens);
            }
        }
    }
    return usage;
}

SheetRules sheetRulesOf(const QString& sheet) {
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression attribute(QStringLiteral(R"(\[[^\]]*\])"));
    static const QRegularExpression combinator(QStringLiteral(R"([\s>+~]+)"));
    static const QRegularExpression typeName(QStringLiteral(R"(^\.?([A-Za-z_][A-Za-z0-9_\-]*))"));
    static const QRegularExpression objectName(QStringLiteral(R"(#([A-Za-z0-9_\-]+))"));
    SheetRules rules;
    QString text = sheet;
    text.remove(comment);
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            if (!text.mid(at).trimmed().isEmpty()) {
                return SheetRules{{}, sheet};
            }
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        const qsizetype nested = text.indexOf(QLatin1Char('{'), open + 1);
        if (close < 0 || (nested >= 0 && nested < close)) {
            return SheetRules{{}, sheet};
        }
        const QString selectors = text.mid(at, open - at).trimmed();
        SheetRule rule;
        rule.text = selectors + QStringLiteral(" {") + text.mid(open + 1, close - open - 1) +
                    QStringLiteral("}");
        at = close + 1;
        for (const QString& each : selectors.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString selector = each;
            selector.remove(attribute);
            const QStringList steps = selector.split(combinator, Qt::SkipEmptyParts);
            if (steps.isEmpty()) {
                continue;
            }
            const QString last = steps.last().section(QLatin1Char(':'), 0, 0);
            SheetSubject subject;
            if (const QRegularExpressionMatch type = typeName.match(last); type.hasMatch()) {
                subject.type = type.captured(1);
            }
            if (const QRegularExpressionMatch id = objectName.match(last); id.hasMatch()) {
                subject.id = id.captured(1);
            }
            rule.subjects.append(subject);
        }
        if (rule.subjects.isEmpty()) {
            return SheetRules{{}, sheet};
        }
        rules.rules.append(rule);
    }
    return rules;
}

QString sheetFor(const QWidget* widget, const SheetRules& rules) {
    if (!rules.whole.isEmpty() || widget == nullptr) {
        return rules.whole;
    }
    QSet<QString> types;
    QSet<QString> names;
    QList<const QWidget*> widgets{widget};
    for (const QWidget* inside : widget->findChildren<QWidget*>()) {
        widgets.append(inside);
    }
    for (const QWidget* each : std::as_const(widgets)) {
        for (const QMetaObject* meta = each->metaObject(); meta != nullptr; meta = meta->superClass()) {
            types.insert(QString::fromLatin1(meta->className()).replace(QStringLiteral("::"), QStringLiteral("--")));
        }
        if (!each->objectName().isEmpty()) {
            names.insert(each->objectName());
        }
    }
    QStringList kept;
    for (const SheetRule& rule : rules.rules) {
        for (const SheetSubject& subject : rule.subjects) {
            if ((subject.type.isEmpty() || types.contains(subject.type)) &&
                (subject.id.isEmpty() || names.contains(subject.id))) {
                kept.append(rule.text);
                break;
            }
        }
    }
    return kept.join(QLatin1Char('\n'));
}

const StyleUsage& styleUsage() {
    static const StyleUsage usage = styleUsageOf(styleSheetTemplate());
    return usage;
}

QSet<QString> tokensUsedBy(const QWidget* widget) {
    return tokensUsedBy(widget, styleUsage());
}

QSet<QString> tokensUsedBy(const QWidget* widget, const StyleUsage& usage) {
    QSet<QString> tokens = usage.everywhere;
    if (widget == nullptr) {
        return tokens;
    }
    for (const QMetaObject* meta = widget->metaObject(); meta != nullptr; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className()).replace(QStringLiteral("::"), QStringLiteral("--"));
        tokens.unite(usage.byType.value(name));
    }
    if (!widget->objectName().isEmpty()) {
        tokens.unite(usage.byId.value(widget->objectName()));
    }
    // A property the widget carries may change its value later, so any value counts.
    for (auto it = usage.byProperty.cbegin(); it != usage.byProperty.cend(); ++it) {
        if (widget->property(it.key().toLatin1().constData()).isValid()) {
            tokens.unite(it.value());
        }
    }
    return tokens;
}

}  // namespace tandra
