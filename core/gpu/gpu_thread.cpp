#include "gpu/gpu_thread.h"

namespace tandra::gpu {

GpuThread::GpuThread(std::string name) {
    std::promise<std::thread::id> started;
    auto id = started.get_future();
    thread_ = NamedThread(std::move(name), [this, &started](std::stop_token stop) {
        started.set_value(std::this_thread::get_id());
        run(stop);
    });
    id_ = id.get();
}

GpuThread::~GpuThread() {
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

void GpuThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void GpuThread::run(std::stop_token stop) {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [&] { return !work_.empty(); });
            if (work_.empty()) {
                return;  // stopped with nothing left to do
            }
            work = std::move(work_.front());
            work_.pop_front();
        }
        work();
    }
}

}  // namespace tandra::gpu
