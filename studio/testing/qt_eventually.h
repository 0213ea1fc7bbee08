#pragma once
// A front-end test's wait for something the event loop or another thread brings: it keeps the
// event loop turning between looks, so a passing test waits no longer than it must and a slow
// machine (a sanitized renderer on llvmpipe) gets a minute.

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace tandra::testing_support {

// Far longer than anything a working front end takes on a loaded machine: only a hang reaches it.
inline constexpr int hangLimitMs = 60000;

// True as soon as `done()` holds; false once `limitMs` has passed without it.
inline bool eventually(const std::function<bool()>& done, int limitMs = hangLimitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// Whether the window is shown on the screen (or made active) within the same bound; Qt's own
// waits give up after five seconds, which a busy display server can take.
inline bool exposed(QWidget* widget) {
    return QTest::qWaitForWindowExposed(widget, hangLimitMs);
}
inline bool exposed(QWindow* window) {
    return QTest::qWaitForWindowExposed(window, hangLimitMs);
}
inline bool active(QWidget* widget) {
    return QTest::qWaitForWindowActive(widget, hangLimitMs);
}

}  // namespace tandra::testing_support
