#pragma once
// Closing the process's YouTube destination work with the core: every watch stops and every
// background thread is waited for within the bound. Nothing happens when it was never used.

#include <chrono>

namespace tandra::chat {

// Whether every thread ended within `bound`.
bool close_process_youtube_work(std::chrono::milliseconds bound);

}  // namespace tandra::chat
