#pragma once
// The thread of one capture open attempt (see capture_open.h).

#include <system_error>
#include <thread>

#include "base/thread.h"

namespace tandra::render {

template <typename Capture, typename Spec>
bool start_capture_open(CaptureOpenRequest request, CaptureOpenCalls<Capture, Spec> calls,
                        std::function<void(CaptureOpenReply<Capture>)> send) {
    try {
        std::thread([request = std::move(request), calls = std::move(calls), send]() mutable {
            set_current_thread_name(capture_open_thread_name);
            send(capture_open_attempt(request, calls));
        }).detach();
        return true;
    } catch (const std::system_error& error) {
        CaptureOpenStatus status;
        status.message = error.what();
        status.detail = "didn't open (" + status.message + ")";
        send(std::move(status));
        return false;
    }
}

}  // namespace tandra::render
