// The main window's part in the studio's own updates.

#include "diagnostics/updates/update_controller.h"
#include "window/chrome/resting_timers.h"
#include "window/header_bar.h"
#include "window/main_window.h"

namespace tandra {

namespace {

// The status is asked often while the window shows, seldom while it rests.
constexpr int kRestingPollMs = 5000;

}  // namespace

void MainWindow::startUpdates() {
    updates_ = new UpdateController(this);
    resting::throttleTimer(updates_->pollTimer(), this, UpdateController::kPollMs, kRestingPollMs);
    connect(headerBar_, &HeaderBar::checkForUpdatesRequested, this, [this] {
        updates_->check(true);
        updates_->showDialog();
    });
    updates_->start();
}

}  // namespace tandra
