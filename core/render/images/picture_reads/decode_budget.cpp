#include "render/images/picture_reads/decode_budget.h"

#include <limits>
#include <utility>

#include <fmt/format.h>

namespace tandra::render {

struct DecodeBudgetState {
    std::mutex mutex;  // "decode budget": the bytes held and the closed flag
    std::condition_variable freed;
    uint64_t limit = 0;
    uint64_t held = 0;
    bool closed = false;
};

uint64_t decoded_bytes(uint32_t width, uint32_t height) {
    // At most 2^32 x 2^32 x 4 would wrap: keep to the largest value instead.
    const unsigned __int128 bytes = static_cast<unsigned __int128>(width) * height * 4;
    return bytes > std::numeric_limits<uint64_t>::max() ? std::numeric_limits<uint64_t>::max()
                                                        : uint64_t(bytes);
}

DecodeGrant::DecodeGrant(std::shared_ptr<DecodeBudgetState> state, uint64_t bytes)
    : state_(std::move(state)), bytes_(bytes) {}

DecodeGrant::~DecodeGrant() {
    give_back();
}

DecodeGrant::DecodeGrant(DecodeGrant&& other) noexcept
    : state_(std::move(other.state_)), bytes_(std::exchange(other.bytes_, 0)) {}

DecodeGrant& DecodeGrant::operator=(DecodeGrant&& other) noexcept {
    if (this != &other) {
        give_back();
        state_ = std::move(other.state_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void DecodeGrant::give_back() {
    if (!state_) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->held -= bytes_;
    }
    state_->freed.notify_all();
    state_.reset();
    bytes_ = 0;
}

DecodeBudget::DecodeBudget(uint64_t bytes) : state_(std::make_shared<DecodeBudgetState>()) {
    state_->limit = bytes;
}

Result<DecodeGrant> DecodeBudget::reserve(uint64_t bytes, bool may_wait) {
    std::unique_lock lock(state_->mutex);
    if (bytes > state_->limit) {
        return fail(fmt::format("it needs {} MiB to decode, more than the {} MiB readers may hold",
                                bytes >> 20, state_->limit >> 20));
    }
    auto room = [&] { return state_->held + bytes <= state_->limit; };
    if (may_wait) {
        state_->freed.wait(lock, [&] { return state_->closed || room(); });
    }
    if (state_->closed) {
        return fail("the picture readers are closing");
    }
    if (!room()) {
        return fail("no room to decode it now");
    }
    state_->held += bytes;
    return DecodeGrant(state_, bytes);
}

void DecodeBudget::close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->freed.notify_all();
}

uint64_t DecodeBudget::limit() const {
    std::lock_guard lock(state_->mutex);
    return state_->limit;
}

uint64_t DecodeBudget::held() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

}  // namespace tandra::render
