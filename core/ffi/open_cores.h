#pragma once
// The cores and renderers the host has open, in process-wide lists. A host that exits with some
// still open gets them closed before the process tears down its data: the cores first (their
// recordings' files finished, every thread they started joined), then the renderers, then the
// core's listed threads are waited for. The exiting thread's own thread-local data goes first in
// an exit, before any exit handler or static object, so the thread that opened a core or made a
// renderer closes them from there; an exit handler does it for an exit from another thread.

#include <chrono>
#include <optional>
#include <string>

#include "ffi/tandra_core.h"

namespace tandra {

inline constexpr std::chrono::seconds listed_thread_wait{5};

// Lists an opened core, or a made renderer, and watches the calling thread's exit.
void note_core_open(TandraCore* core);
void note_renderer_made(TandraRenderer* renderer);
// Whether the core is open: a core closed already, also by the exit, is not.
bool core_is_open(const TandraCore* core);
// Takes the core off the list; true when it was on it.
bool note_core_closed(const TandraCore* core);
// Ends a listed renderer (what goes live from it first) and takes it off the list; a renderer
// freed already, also by the exit, or never made is left alone.
void close_renderer(TandraRenderer* renderer);
// What some open core or renderer has on air, the first of "live" (a destination of a core),
// "recording" and "replay buffer" (a renderer's); none when nothing is. The lists are copied
// under their lock and asked outside it.
std::optional<std::string> busy_activity();
// Once no core is open: waits, at most `listed_thread_wait`, for the core's listed threads, and
// logs those still running past it.
void wait_for_core_threads_when_none_open();

}  // namespace tandra
