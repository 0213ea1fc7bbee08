#pragma once
// Small callables of the hooks: a right-click at a widget's centre that hands over the menu it
// opens, an entry found by its text, the delayed theme of "--theme-then", a repeatable random draw
// and a colour test of picture checks.

#include <QColor>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace tandra::selftest {

// Asks `target` for its context menu at its centre; 500 ms later (the timer bound to `context`)
// hands the open menu to `use` (null when no menu is up, or when `objectName` is given and the
// menu has another) and closes it. A widget that opens its menu with exec() returns from here
// once the callback has run.
void rightClickAtCentre(QWidget* target, QObject* context, std::function<void(QMenu*)> use,
                        const QString& objectName = QString());
// The first of the widget's own actions with exactly that text; null for none or no widget.
QAction* findActionByText(const QWidget* widget, const QString& text);
// "--theme-then <id>": the theme applied "--theme-then-after" ms after the loop starts (400
// without a value, 0 for one that is no number); an empty id arms nothing. Whether it was armed.
bool armThemeThen(const QStringList& arguments);
// A double in [low, high) from one 64-bit draw of `random`.
double uniformBetween(QRandomGenerator& random, double low, double high);
// Whether the green component is above 150.
bool looksGreen(const QColor& color);

}  // namespace tandra::selftest
