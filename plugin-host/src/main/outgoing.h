#pragma once
// What every thread of the host shares to reach the studio and to show that it is inside a
// plug-in call: the one outgoing slot (a sender of the writer thread's queue, filled once at
// start-up), the three call stamps the heartbeat reads, and the thread names the services check.

#include <chrono>
#include <cstdint>

#include "base/channel.h"
#include "plugin/protocol/messages.h"

namespace tandra::plugin_host {

inline constexpr size_t outgoing_capacity = 256;

// A sending end of the writer thread's queue that counts what it queued, so that the host can
// let the writer finish before it ends.
class Outgoing {
  public:
    Outgoing() = default;
    explicit Outgoing(Sender<plugin::protocol::PluginMessage> sender) : sender_(std::move(sender)) {}
    // Waits for room; false (the message dropped) once the writer has gone.
    bool send(plugin::protocol::PluginMessage message) const;

  private:
    Sender<plugin::protocol::PluginMessage> sender_;
};
// The writer's count of messages it is done with (written or failed).
void count_written();
// Waits at most `limit` until the writer is done with everything queued so far.
void wait_written(std::chrono::milliseconds limit);

// Fills the slot (again: replaces the sender).
void install_outgoing(Outgoing sender);
// Queues the message for the writer, waiting for room; false (the message dropped) before the
// slot is filled or once the writer has gone.
bool send_outgoing(plugin::protocol::PluginMessage message);

// Nanoseconds of CLOCK_MONOTONIC, which the studio's clock reads too.
uint64_t monotonic_ns();

enum class CallThread : uint8_t { control, render, audio };
// Marks the calling thread's plug-in call from construction to destruction.
class PluginCall {
  public:
    explicit PluginCall(CallThread thread);
    PluginCall(const PluginCall&) = delete;
    PluginCall& operator=(const PluginCall&) = delete;
    ~PluginCall();

  private:
    CallThread thread_;
};
// The longest plug-in call running now, in whole milliseconds (0 without one).
uint32_t busy_ms(uint64_t now_ns);

// Whether the calling thread is the host's control thread (its name is "control").
bool on_control_thread();

}  // namespace tandra::plugin_host
