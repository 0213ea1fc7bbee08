#pragma once
// The end of a quit that didn't close the main window (the application was told to quit: an
// update's quit, the test quits): once the event loop has returned and before the window and the
// core go, a save still waiting is waited for, live output is ended as a closed window ends it,
// and the last quit step is recorded.

#include <functional>

namespace tandra {
class MainWindow;
}

namespace tandra::shutdown {

// Whether the collection saver may still hold a save: a collection with a saver is open (the
// core's saver writes after each edit, later; asking it again costs a save of what is there).
bool savePending();
// The step "saving the collection": waits up to `milliseconds` for the waiting save; when it
// can't finish, the log says it is saved again as the core closes. Whether it finished.
bool flushSave(int milliseconds);

}  // namespace tandra::shutdown

namespace tandra {

// Ends live output, the recording, the replay buffer and the virtual camera as the quit of a
// closed window does ("ending the stream", the platforms told and given 3 s); nothing when
// nothing is on air.
void endLiveForQuit(MainWindow& window);

// The tail's steps, given apart so a test can follow their order.
struct QuitTailSteps {
    std::function<bool()> savePending;
    std::function<bool(int milliseconds)> flushSave;
    std::function<void()> endLive;
};
// How long the tail waits for a waiting save.
inline constexpr int kQuitTailSaveMs = 10000;
// The save waited for when one waits, live output ended, then the step "closing the window, its
// sources and the renderer" recorded. It never fails.
void runQuitTail(const QuitTailSteps& steps);
// The studio's own steps for its window.
QuitTailSteps quitTailSteps(MainWindow& window);

}  // namespace tandra
