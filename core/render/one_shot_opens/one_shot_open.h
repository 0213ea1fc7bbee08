#pragma once
// One open on a thread of its own: the thread does its work, sends the one reply on the
// requester's channel (waiting for room without a limit) and ends. It is never joined; the
// requester learns the outcome from the reply alone. When the requester has let its end of the
// channel go, the reply comes back from the send and is dropped here, so an opened file or
// capture nobody waits for is closed by being dropped.

#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/channel.h"
#include "base/thread.h"

namespace tandra::render {

// False when no thread could be started: the requester then never hears back.
template <typename Reply, typename Work>
bool start_one_shot_open(std::string name, Sender<Reply> reply, Work work) {
    try {
        std::thread([name = std::move(name), reply = std::move(reply),
                     work = std::move(work)]() mutable {
            set_current_thread_name(name);
            // A refused send hands the reply back inside its error, dropped with it.
            (void)reply.send(work());
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace tandra::render
