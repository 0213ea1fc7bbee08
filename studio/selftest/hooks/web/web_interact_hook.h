#pragma once
// "--web-interact <folder>": writes a page of four red marker squares, adds it as a hidden web
// page layer that shuts down when hidden, checks the inspector and the layer menu offer
// "Interact…", opens the window and works the page through its view with a click, typed keys,
// the wheel and an input method's commit, each turning one marker green; the pointer shapes the
// page asks for, the picture's size and scaling, the window's close and the page's shut-down.
// One "web-interact: ok    …" or "web-interact: FAIL  …" line a check; 0 when all passed.

#include <QString>

namespace tandra {
class CoreClient;
class MainWindow;
}  // namespace tandra

namespace tandra::selftest {

int webInteractCheck(MainWindow& main, CoreClient& client, const QString& folder);

}  // namespace tandra::selftest
