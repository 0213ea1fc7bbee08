#pragma once
// Which tokens the style sheet's rules use, by the widget class and the object name they select,
// read from the template once: a draft preview restyles only the widgets whose own rules use a
// token the edit changed.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace tandra {

struct StyleUsage {
    QHash<QString, QSet<QString>> byType;
    QHash<QString, QSet<QString>> byId;
    // Rules for any widget that carries a property ("*[tone=\"danger\"]"), by the property's
    // name: they count only for widgets that have it, whatever its value now.
    QHash<QString, QSet<QString>> byProperty;
    QSet<QString> everywhere;
};

// The index of a template; the font and text-colour properties are left out.
StyleUsage styleUsageOf(const QString& sheetTemplate);
// The index of the studio's template, built on first use.
const StyleUsage& styleUsage();
// The tokens of the rules that start at this widget: its classes (namespaces written "--"), its
// object name, the properties it carries, and the rules for every widget.
QSet<QString> tokensUsedBy(const QWidget* widget);
QSet<QString> tokensUsedBy(const QWidget* widget, const StyleUsage& usage);

// A filled sheet cut into its rules, each with the widgets its selectors' last steps can select: a
// part of a preview takes only the rules that can select a widget in it, which the toolkit parses
// in a fraction of the whole sheet's time and cascades as it would the whole sheet (a rule that
// selects none of the part's widgets takes no part in their look).
struct SheetSubject {
    QString type;  // empty for any class
    QString id;    // empty for any object name
};
struct SheetRule {
    QString text;
    // What each selector's last step selects.
    QList<SheetSubject> subjects;
};
struct SheetRules {
    QList<SheetRule> rules;
    // The sheet itself when it can't be cut into rules.
    QString whole;
};
SheetRules sheetRulesOf(const QString& sheet);
// The rules that can select `widget` or a widget inside it, in the sheet's order.
QString sheetFor(const QWidget* widget, const SheetRules& rules);

}  // namespace tandra
