#pragma once
// What an open menu lists, read back as lines of text, and an entry found by its text: what a
// hook's menu steps report and pick, and what the tests of the menus compare.

#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>

namespace tandra::selftest {

// One line per entry: its text (a separator is "---"), "[off]" after a disabled entry, and the
// entries of a submenu after "> ", each on its own line.
inline QStringList menuLines(const QMenu* menu, const QString& indent = QString()) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + "---";
            continue;
        }
        lines << indent + action->text() + (action->isEnabled() ? "" : " [off]");
        if (action->menu()) {
            lines << menuLines(action->menu(), indent + "> ");
        }
    }
    return lines;
}

// The entry with that text, searched through submenus too; null when there is none.
inline QAction* menuEntry(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (action->menu()) {
            if (QAction* inner = menuEntry(action->menu(), text)) {
                return inner;
            }
        }
    }
    return nullptr;
}

}  // namespace tandra::selftest
