#include "automation/triggers/detect_pool.h"

#include <cstdio>
#include <exception>
#include <string>

namespace tandra {

DetectPool::DetectPool(unsigned workers) {
    if (workers < 2) {
        return;
    }
    for (unsigned i = 0; i < workers; ++i) {
        threads_.emplace_back("tandra-detect-" + std::to_string(i + 1),
                              [this](std::stop_token stop) { work(stop); });
    }
}

DetectPool::~DetectPool() {
    for (NamedThread& thread : threads_) {
        thread.request_stop();
    }
    wake_.notify_all();
    threads_.clear();
}

namespace {

void run_caught(const std::function<void(size_t)>& job, size_t index) {
    try {
        job(index);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tandra-detect: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tandra-detect: a detection failed\n");
    }
}

}  // namespace

void DetectPool::run(size_t count, const std::function<void(size_t)>& job) {
    if (threads_.empty() || count < 2) {
        for (size_t i = 0; i < count; ++i) {
            run_caught(job, i);
        }
        return;
    }
    std::unique_lock lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    ++round_;
    wake_.notify_all();
    done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
    job_ = nullptr;
}

void DetectPool::work(std::stop_token stop) {
    uint64_t seen_round = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, stop, [&] { return round_ != seen_round && job_ != nullptr; });
        if (stop.stop_requested()) {
            return;
        }
        seen_round = round_;
        while (next_ < count_) {
            const size_t index = next_++;
            ++running_;
            const std::function<void(size_t)>* job = job_;
            lock.unlock();
            run_caught(*job, index);
            lock.lock();
            --running_;
        }
        done_.notify_all();
    }
}

}  // namespace tandra
