#pragma once
// The one thread that owns a device and makes every call on it. The OpenGL ES back end binds
// the device's context to the thread that made it, and a device used from another thread is
// lost; so other threads hand the GPU thread work and wait for its answer.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/thread.h"

namespace tandra::gpu {

class GpuThread {
  public:
    explicit GpuThread(std::string name = "tandra-gpu");
    // Runs the work already handed over, then joins.
    ~GpuThread();
    GpuThread(const GpuThread&) = delete;
    GpuThread& operator=(const GpuThread&) = delete;

    // Runs `work` on the GPU thread and gives its answer; called on the GPU thread itself it
    // runs at once. Work runs one task at a time, in the order it was handed over.
    template <typename F>
    std::invoke_result_t<F> call(F&& work);

    bool on_thread() const { return std::this_thread::get_id() == id_; }
    std::thread::id id() const { return id_; }

  private:
    void post(std::function<void()> work);
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> work_;
    std::thread::id id_;
    NamedThread thread_;  // started in the constructor, once the members it reads exist
};

template <typename F>
std::invoke_result_t<F> GpuThread::call(F&& work) {
    using R = std::invoke_result_t<F>;
    if (on_thread()) {
        return std::forward<F>(work)();
    }
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(work));
    std::future<R> answer = task->get_future();
    post([task] { (*task)(); });
    return answer.get();
}

}  // namespace tandra::gpu
