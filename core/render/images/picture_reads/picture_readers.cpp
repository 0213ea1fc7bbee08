#include "render/images/picture_reads/picture_readers.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace tandra::render {
namespace {

const std::atomic<bool> any_queue{false};

}  // namespace

struct PictureReaders::Results {
    std::mutex mutex;  // "picture results": the answers and the closed flag
    std::condition_variable room;
    std::condition_variable ready;
    std::vector<PictureRead> answers;
    size_t limit = picture_result_limit;
    bool closed = false;

    // Waits for room unless `unbounded`; false when closed meanwhile (the answer is let go).
    bool deliver(PictureRead answer, bool unbounded) {
        std::unique_lock lock(mutex);
        if (!unbounded) {
            room.wait(lock, [&] { return closed || answers.size() < limit; });
        }
        if (closed) {
            return false;
        }
        answers.push_back(std::move(answer));
        ready.notify_all();
        return true;
    }
};

PictureReaders::PictureReaders(PictureReaderOptions options)
    : options_(std::move(options)),
      queue_(std::make_shared<PictureReadQueue>()),
      budget_(std::make_shared<DecodeBudget>(options_.decode_budget)),
      results_(std::make_shared<Results>()) {
    results_->limit = std::max<size_t>(1, options_.result_limit);
    const unsigned count = picture_worker_count(options_.processors);
    std::vector<size_t> started;
    // Reader 0 keeps to the "now" queue only when another reader runs beside it.
    auto urgent_only = std::make_shared<std::atomic<bool>>(count > 1);
    for (unsigned i = 0; i < count; ++i) {
        auto body = [this, queue = queue_, results = results_, urgent_only, i] {
            while (auto path = queue->take(i == 0 ? *urgent_only : any_queue)) {
                if (!results->deliver(read(*path, true), false)) {
                    return;
                }
            }
        };
        auto thread = options_.start_thread("tandra-image-" + std::to_string(i), body);
        if (thread) {
            readers_.push_back(std::move(*thread));
            started.push_back(i);
        }
    }
    // Fewer readers started than asked for: reader 0 may have to serve both queues after all.
    urgent_only->store(!started.empty() && started.front() == 0 && started.size() > 1);
    queue_->wake_all();
}

PictureReaders::~PictureReaders() {
    queue_->close();
    budget_->close();
    {
        std::lock_guard lock(results_->mutex);
        results_->closed = true;
    }
    results_->room.notify_all();
    readers_.clear();  // joins
}

PictureRead PictureReaders::read(const std::string& path, bool may_wait) {
    // A reader that throws gives no picture rather than ending the thread.
    try {
        DecodeGrant held;
        const DecodeAllowance allow = [&](uint32_t width, uint32_t height) {
            Result<DecodeGrant> grant = budget_->reserve(decoded_bytes(width, height), may_wait);
            if (!grant) {
                return false;
            }
            held = std::move(*grant);
            return true;
        };
        std::optional<ReadPicture> picture =
            options_.read ? options_.read(path, options_.max_side, allow) : std::nullopt;
        if (!picture) {
            held = {};
        }
        return {path, std::move(picture), std::move(held)};
    } catch (...) {
        return {path, std::nullopt, {}};
    }
}

void PictureReaders::request(const std::string& path, bool later) {
    if (readers_.empty()) {
        // Nothing else could take earlier answers while this thread waited: never wait here.
        results_->deliver(read(path, false), true);
        return;
    }
    queue_->request(path, later);
}

void PictureReaders::promote(const std::string& path) {
    queue_->promote(path);
}

void PictureReaders::keep_only(const std::function<bool(const std::string&)>& wanted) {
    queue_->keep_only(wanted);
}

bool PictureReaders::wait_for_answer(std::chrono::milliseconds wait) {
    std::unique_lock lock(results_->mutex);
    return results_->ready.wait_for(lock, wait, [&] { return !results_->answers.empty(); });
}

std::vector<PictureRead> PictureReaders::take_results(std::chrono::milliseconds wait) {
    std::vector<PictureRead> out;
    {
        std::unique_lock lock(results_->mutex);
        results_->ready.wait_for(lock, wait, [&] { return !results_->answers.empty(); });
        out = std::exchange(results_->answers, {});
    }
    results_->room.notify_all();
    return out;
}

}  // namespace tandra::render
