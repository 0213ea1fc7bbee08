#include "sysmon/usage_monitor.h"

#include <unistd.h>

#include <condition_variable>
#include <system_error>
#include <utility>

namespace tandra::sysmon {

UsageMonitor::UsageMonitor(Reader read, MachineFacts machine, bool on_thread)
    : read_(std::move(read)), machine_(machine), on_thread_(on_thread) {}

UsageMonitor::~UsageMonitor() {
    thread_ = NamedThread();
}

std::optional<UsageSample> UsageMonitor::latest() {
    std::unique_lock lock(mutex_);
    if (on_thread_ && !started_) {
        started_ = true;
        lock.unlock();
        // A thread that cannot start leaves the report empty rather than failing the ask.
        try {
            thread_ = NamedThread("tandra-usage", [this](std::stop_token stop) {
                std::mutex wait_mutex;
                std::condition_variable_any wake;
                while (!stop.stop_requested()) {
                    take_reading();
                    std::unique_lock wait(wait_mutex);
                    wake.wait_for(wait, stop, usage_period, [] { return false; });
                }
            });
        } catch (const std::system_error&) {
        }
        lock.lock();
    }
    return sample_;
}

void UsageMonitor::take_reading() {
    // The walk of /proc runs without the lock: an ask meanwhile gets the sample before it.
    UsageReading reading = read_();
    std::lock_guard lock(mutex_);
    if (last_) {
        sample_ = usage_sample_between(*last_, reading, machine_);
    }
    last_ = std::move(reading);
}

UsageMonitor& system_usage_monitor() {
    static UsageMonitor monitor(
        [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return read_usage("/proc", static_cast<uint32_t>(::getpid()),
                              std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        },
        this_machine());
    return monitor;
}

}  // namespace tandra::sysmon
