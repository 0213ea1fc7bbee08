#pragma once
// The window's (GUI) thread, as the front end names it. The program clock holds some locks for
// its whole tick; a window thread that waits on one freezes the window for as long as the clock
// keeps it busy. Answers that need the clock therefore never wait on the window thread, and a
// lock marked as held for the clock's ticks tells once per lock when the window thread still had
// to wait for it, so every such call shows in the log.

#include <cstdint>
#include <string_view>

namespace tandra {

namespace window_thread_detail {
inline thread_local bool marked = false;
}  // namespace window_thread_detail

// Marks the calling thread as the window's, for as long as it runs.
void mark_window_thread();

inline bool on_window_thread() {
    return window_thread_detail::marked;
}

// Called by a lock held for the clock's ticks when the window thread found it taken and waits:
// counted, and the first wait on each lock writes a line to the standard error stream.
void note_window_thread_wait(std::string_view lock);

// How often the window thread has waited for such a lock since the process started.
uint64_t window_thread_waits();

}  // namespace tandra
