#pragma once
// Which tokens the style sheet's rules use, by the widget class and the object name they select,
// read from the template once: a draft preview restyles only the widgets whose own rules use a
// token the edit changed.

#include <QHash>
#include <QSet>
#include <QString>

class QWidget;

namespace tandra {

struct StyleUsage {
    QHash<QString, QSet<QString>> byType;
    QHash<QString, QSet<QString>> byId;
    QSet<QString> everywhere;
};

// The index of a template; the font and text-colour properties are left out.
StyleUsage styleUsageOf(const QString& sheetTemplate);
// The index of the studio's template, built on first use.
const StyleUsage& styleUsage();
// The tokens of the rules that start at this widget: its classes (namespaces written "--"), its
// object name, and the rules for every widget.
QSet<QString> tokensUsedBy(const QWidget* widget);
QSet<QString> tokensUsedBy(const QWidget* widget, const StyleUsage& usage);

}  // namespace tandra
