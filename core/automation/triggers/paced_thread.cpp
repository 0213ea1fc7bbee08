#include "automation/triggers/paced_thread.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>

namespace tandra {

NamedThread start_paced_thread(std::string name, std::function<std::chrono::milliseconds()> pass) {
    std::string label = name;
    return NamedThread(
        std::move(name),
        [label = std::move(label)](std::stop_token stop,
                                   std::function<std::chrono::milliseconds()> body) {
            std::mutex mutex;
            std::condition_variable_any woken;
            try {
                while (!stop.stop_requested()) {
                    const std::chrono::milliseconds pause = body();
                    std::unique_lock lock(mutex);
                    woken.wait_for(lock, stop, pause, [] { return false; });
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", label.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "%s: stopped by a failure\n", label.c_str());
            }
        },
        std::move(pass));
}

}  // namespace tandra
