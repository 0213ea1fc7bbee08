#pragma once
// A front-end test's wait for something the event loop or another thread brings: it keeps the
// event loop turning between looks, so a passing test waits no longer than it must and a slow
// machine (a sanitized renderer on llvmpipe) gets a minute.

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace tandra::testing_support {

// True as soon as `done()` holds; false once `limitMs` has passed without it.
inline bool eventually(const std::function<bool()>& done, int limitMs = 60000) {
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

}  // namespace tandra::testing_support
