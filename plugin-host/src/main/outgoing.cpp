#include "main/outgoing.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace tandra::plugin_host {

namespace {

std::mutex slot_lock;
std::atomic<bool> slot_filled{false};
std::optional<Outgoing> slot;

std::atomic<uint64_t> call_started[3];
std::atomic<uint64_t> queued{0};
std::atomic<uint64_t> done{0};

}  // namespace

bool Outgoing::send(plugin::protocol::PluginMessage message) const {
    queued.fetch_add(1);
    if (!sender_.send(std::move(message))) {
        queued.fetch_sub(1);
        return false;
    }
    return true;
}

void count_written() { done.fetch_add(1); }

void wait_written(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (done.load() < queued.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void install_outgoing(Outgoing sender) {
    std::lock_guard lock(slot_lock);
    slot = std::move(sender);
    slot_filled.store(true);
}

bool send_outgoing(plugin::protocol::PluginMessage message) {
    if (!slot_filled.load()) {
        return false;
    }
    std::lock_guard lock(slot_lock);
    return slot && slot->send(std::move(message));
}

uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

PluginCall::PluginCall(CallThread thread) : thread_(thread) {
    const uint64_t now = monotonic_ns();
    call_started[static_cast<size_t>(thread)].store(now == 0 ? 1 : now);
}

PluginCall::~PluginCall() { call_started[static_cast<size_t>(thread_)].store(0); }

uint32_t busy_ms(uint64_t now_ns) {
    uint64_t longest = 0;
    for (const auto& stamp : call_started) {
        const uint64_t started = stamp.load();
        if (started > 0 && now_ns > started) {
            longest = std::max(longest, (now_ns - started) / 1000000);
        }
    }
    return static_cast<uint32_t>(std::min<uint64_t>(longest, UINT32_MAX));
}

bool on_control_thread() {
    char name[16]{};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0) {
        return false;
    }
    return std::strcmp(name, "control") == 0;
}

}  // namespace tandra::plugin_host
