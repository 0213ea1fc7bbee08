#pragma once
// "--remove-vertical <folder>": the whole life of a vertical layout through the real window. The
// scene on air gets a vertical layout copied from its horizontal one and a layer only the vertical
// layout has; the layout is removed from the vertical preview's menu, undone and redone; a second
// scene gets an empty vertical layout and both are removed at once from Settings › Video, the
// question answered. One "  [ok]   " or "  [FAIL] " line per verification, pictures of the window,
// the two menus and the question in the folder, "remove-vertical: ok" or "remove-vertical: FAIL
// (n)" at the end; 0 when every line passed, 1 otherwise (at once, without a verdict, when the
// vertical canvas is off).

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "selftest/registry.h"

class QAction;
class QMenu;
class QWidget;

namespace tandra {
class CoreClient;
class MainWindow;
}

namespace tandra::selftest {

// One report line, counting a failure.
void verticalCheckLine(std::uint32_t& failures, bool ok, const QString& text);
// Runs the event loop for that long.
void processFor(int ms);
// Whether the condition came true before `timeoutMs` passed, the event loop running between tries.
bool pollFor(const std::function<bool()>& condition, int timeoutMs);
// A right click at the widget's middle; 400 ms in, `handler` gets the open menu (null without one),
// which is closed afterwards. Returns once the handler ran.
void withContextMenu(QWidget* widget, const std::function<void(QMenu*)>& handler);
// The texts of the widget's actions, separators left out; none for a null widget.
QStringList actionTexts(const QWidget* widget);
// The first action of that exact text; null for none or a null widget.
QAction* actionByText(const QWidget* widget, const QString& text);
// The items as compact JSON, their "linked_item" removed unless `keepLinks`.
QByteArray itemsJson(const QJsonArray& items, bool keepLinks);
// Whether every non-empty "linked_item" of every layout names an item the collection holds.
bool linksResolve(const CoreClient& core);

int removeVerticalCheck(MainWindow& window, CoreClient& core, const QString& folder);

HookRow removeVerticalHook();

}  // namespace tandra::selftest
