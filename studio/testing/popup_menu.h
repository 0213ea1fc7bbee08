#pragma once
// Context menus in tests: opens one through `open` (which blocks in the menu's own loop), hands
// the popup to `use` once it shows, then closes it. What a menu lists reads as lines of text.

#include <QApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "selftest/harness/menu_read.h"
#include "testing/qt_eventually.h"

namespace tandra::testing_support {

// The menu read-back is the self-test harness's own.
using selftest::menuEntry;
using selftest::menuLines;

// False when no menu showed: `open` may block in the menu's own loop, or return before the menu
// opens (after an answer from the pool, say), which is waited for within the hang limit.
inline bool withPopupMenu(const std::function<void()>& open,
                          const std::function<void(QMenu*)>& use) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        poll.stop();
        shown = true;
        use(menu);
        if (menu->isVisible()) {
            menu->close();
        }
    });
    poll.start();
    open();
    if (!shown) {
        eventually([&] { return shown; });
    }
    poll.stop();
    return shown;
}

// Whether `open` shows no menu while it runs or by the time it returns: what a test of a menu that
// must not open holds to when the menu would open within the event (exec() or popup()), so that
// the test need not wait out the hang limit for one that never comes.
inline bool showsNoPopupMenu(const std::function<void()>& open) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            menu->close();
        }
    });
    poll.start();
    open();
    poll.stop();
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        shown = true;
        menu->close();
    }
    return !shown;
}

// The lines of the menu `open` shows; empty when none showed.
inline QStringList popupLines(const std::function<void()>& open) {
    QStringList lines;
    withPopupMenu(open, [&](QMenu* menu) { lines = menuLines(menu); });
    return lines;
}

// Opens the menu and triggers the entry with that text; false when the menu or entry is missing.
inline bool pickFromPopup(const std::function<void()>& open, const QString& text) {
    bool picked = false;
    withPopupMenu(open, [&](QMenu* menu) {
        if (QAction* action = menuEntry(menu, text)) {
            picked = true;
            menu->close();
            action->trigger();
        }
    });
    return picked;
}

}  // namespace tandra::testing_support
