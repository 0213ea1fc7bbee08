#pragma once
// The folder view of "--drag-volume": a scene "Inner" of three colour layers (its first locked)
// nested in the scene being edited, and a run that clicks the layers panel's folder chevron six
// times, then tells what rebuilt ("folder: rebuilt ...") and how many windows came up unasked
// ("folder: unexpected windows shown <n>"): 0, 8 with a window, 5 without a chevron.

#include <QString>

class QWidget;

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// The set-up edits; false when the core refused one.
bool addFolderScene(CoreClient& client);
// The clicks and the report; the run's exit code.
int clickFolderChevron(QWidget* main);

}  // namespace tandra::selftest
