#pragma once
// A device of the OpenGL ES back end binds its context to the thread that made it and does not
// bind it again elsewhere: another thread may use the device only once the making thread has let
// go of that context and the new thread has taken it. A device on Vulkan has no such context: then
// there is nothing to let go of or take.

namespace tandra::gpu {

// The OpenGL ES context a thread had current, with its display and surfaces; all null for none.
struct ThreadContext {
    void* display = nullptr;
    void* draw = nullptr;
    void* read = nullptr;
    void* context = nullptr;
};

// Leaves the calling thread with no current context and gives the one it had (none when the
// process has not loaded EGL).
ThreadContext let_go_of_thread_context();

// Makes `taken` current on the calling thread; false when EGL refuses it. Nothing to do (true)
// for no context.
bool take_thread_context(const ThreadContext& taken);

}  // namespace tandra::gpu
