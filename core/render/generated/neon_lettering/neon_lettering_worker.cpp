#include "render/generated/neon_lettering/neon_lettering_worker.h"

#include <string>
#include <system_error>
#include <utility>

namespace tandra::render {

NeonLetteringWorker::NeonLetteringWorker(PictureDecoder decode) : decode_(std::move(decode)) {}

NeonLetteringWorker::~NeonLetteringWorker() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

bool NeonLetteringWorker::request(const std::shared_ptr<NeonLetteringSlot>& slot,
                                  NeonLetteringJob job) {
    if (!slot) {
        return false;
    }
    std::unique_lock hold(lock_);
    if (!thread_.joinable()) {
        try {
            thread_ = NamedThread(std::string(neon_lettering_thread_name),
                                  [this](std::stop_token stop) { run(std::move(stop)); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    ++slot->asked;
    slot->letters.reset();
    slot->due = true;
    if (!slot->waiting) {
        queue_.push_back(slot);
    }
    std::optional<NeonLetteringJob> replaced = std::exchange(slot->waiting, std::move(job));
    hold.unlock();
    wake_.notify_one();
    return true;
}

std::optional<NeonLetterMap> NeonLetteringWorker::take(NeonLetteringSlot& slot) {
    const std::lock_guard hold(lock_);
    return std::exchange(slot.letters, std::nullopt);
}

bool NeonLetteringWorker::due(const NeonLetteringSlot& slot) const {
    const std::lock_guard hold(lock_);
    return slot.due;
}

void NeonLetteringWorker::wait_idle() {
    std::unique_lock hold(lock_);
    idle_.wait(hold, [this] {
        std::erase_if(queue_,
                      [](const std::weak_ptr<NeonLetteringSlot>& s) { return s.expired(); });
        return queue_.empty() && !running_;
    });
}

void NeonLetteringWorker::run(std::stop_token stop) {
    std::unique_lock hold(lock_);
    while (true) {
        wake_.wait(hold, stop, [this] { return !queue_.empty(); });
        if (stop.stop_requested()) {
            return;  // waiting requests are dropped with the worker
        }
        std::weak_ptr<NeonLetteringSlot> place = std::move(queue_.front());
        queue_.pop_front();
        std::shared_ptr<NeonLetteringSlot> slot = place.lock();
        if (!slot || !slot->waiting) {
            idle_.notify_all();
            continue;  // the sign went before its turn
        }
        NeonLetteringJob job = std::move(*slot->waiting);
        slot->waiting.reset();
        const uint64_t number = slot->asked;
        slot.reset();  // a sign that goes while its job runs takes its slot with it
        running_ = true;
        hold.unlock();
        std::optional<NeonLetterMap> letters = letter_neon_picture(job, decode_);
        hold.lock();
        running_ = false;
        if (slot = place.lock(); slot && slot->asked == number) {
            slot->letters = std::exchange(letters, std::nullopt);
            slot->due = false;
        }
        slot.reset();
        if (letters) {
            // A replaced request's letters are freed without the lock held.
            hold.unlock();
            letters.reset();
            hold.lock();
        }
        idle_.notify_all();
    }
}

}  // namespace tandra::render
