#include "media/mode_cache/device_modes.h"

#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/thread.h"
#include "media/modes/merge_modes.h"
#include "media/slots/device_slot.h"

namespace tandra {
namespace {

std::mutex cache_lock;  // "modes cache"
std::map<std::string, std::vector<CaptureMode>, std::less<>>& cache() {
    static std::map<std::string, std::vector<CaptureMode>, std::less<>> modes;
    return modes;
}

}  // namespace

std::vector<CaptureMode> modes_for_device(std::string_view path, const CancelFlag& stop,
                                          const ModeLister& lister,
                                          std::chrono::milliseconds limit) {
    {
        std::lock_guard hold(cache_lock);
        if (const auto found = cache().find(path); found != cache().end()) {
            return found->second;
        }
    }
    auto reply = std::make_shared<std::promise<std::vector<CaptureMode>>>();
    std::future<std::vector<CaptureMode>> answer = reply->get_future();
    PendingWork probe = begin_device_probe(path);
    std::thread thread;
    try {
        thread = std::thread([reply, lister, name = std::string(path),
                              probe = std::move(probe)]() mutable {
            set_current_thread_name("tandra-capture-modes");
            std::vector<CaptureMode> modes = merge_modes(lister(name));
            probe.release();
            reply->set_value(std::move(modes));
        });
    } catch (const std::system_error&) {
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (answer.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
            thread.join();  // it has answered: what is left is letting its copies go
            std::vector<CaptureMode> modes = answer.get();
            if (!modes.empty()) {
                std::lock_guard hold(cache_lock);
                cache()[std::string(path)] = modes;
            }
            return modes;
        }
        // Called off or past the limit, the listing is let go: it holds only its own copies, the
        // reply and the device's pending unit, which keeps the device from others until it ends.
        if (cancel_flag_is_set(stop)) {
            thread.detach();
            return {};
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= limit) {
            std::fprintf(stderr, "capture: \"%.*s\" didn't list its modes in %.0f s; opening it as it is\n",
                         static_cast<int>(path.size()), path.data(),
                         std::floor(std::chrono::duration<double>(waited).count()));
            thread.detach();
            return {};
        }
    }
}

std::vector<CaptureMode> modes_for_device(std::string_view path, const CancelFlag& stop) {
    return modes_for_device(path, stop, list_v4l2_modes);
}

void forget_device_modes(std::string_view path) {
    std::lock_guard hold(cache_lock);
    if (const auto found = cache().find(path); found != cache().end()) {
        cache().erase(found);
    }
}

}  // namespace tandra
