#pragma once
// The harness's own threads: one that takes a program picture through the core while the GUI
// thread goes on serving events, and the busy threads that load the machine during a drag check
// until the application is about to quit.

#include <QByteArray>

#include <atomic>
#include <functional>

namespace tandra::selftest {

// How the picture is asked of the core: the reply text (owned by the core, may be null) and how
// that text is given back.
struct ProgramShot {
    std::function<char*(const char* request)> take;
    std::function<void(char* text)> release;
};

// The worker's body: asks for {"kind":"program"}, copies the reply whole into `reply` ("{}" when
// there is none), gives the text back, then sets `done`.
void programShotWorker(const ProgramShot& shot, QByteArray& reply, std::atomic<bool>& done);
// Starts the worker and serves the GUI thread's events, 20 ms at a time, until it is done; the
// reply is read only after the join.
QByteArray takeProgramShot(const ProgramShot& shot);

// Starts `count` busy threads (none for 0 or less); they run until stopLoadSpinners.
void startLoadSpinners(int count);
// Stops and joins every busy thread; a spinner started afterwards returns at once.
void stopLoadSpinners();
// How many busy threads run.
int loadSpinnerCount();

}  // namespace tandra::selftest
