#include "output/picture_encode/reopen_window.h"

namespace tandra::output {

bool ReopenWindow::allowed(std::string_view encoder_name, std::chrono::steady_clock::time_point now) {
    if (encoder_name == "libx264" || encoder_name == "x264") return false;
    while (!times.empty() && now - times.front() > reopen_window_length) times.pop_front();
    return times.size() < most_reopens;
}

}  // namespace tandra::output
