#pragma once
// The memory picture readers may hold in decoded pixels at once. A reader asks for a picture's
// bytes once its header has given the size, before any pixel memory is taken, and holds them
// until the frame takes its answer: a picture larger than the whole budget is refused, one that
// fits waits until the readers before it have handed theirs over. Without it every reader could
// decode a card-sized picture (1 GiB at 16384 x 16384) at the same time.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/error.h"

namespace tandra::render {

// Shared by all readers: one card-sized picture at a time.
inline constexpr uint64_t default_decode_budget = uint64_t{1} << 30;

// Asked by a decoder with the size its header gives, before it takes pixel memory; false stops
// the decode. An empty allowance lets every size through.
using DecodeAllowance = std::function<bool(uint32_t width, uint32_t height)>;

// RGBA bytes of a picture, saturating instead of wrapping.
uint64_t decoded_bytes(uint32_t width, uint32_t height);

struct DecodeBudgetState;

// Bytes held out of a budget, given back when dropped.
class DecodeGrant {
  public:
    DecodeGrant() = default;
    DecodeGrant(std::shared_ptr<DecodeBudgetState> state, uint64_t bytes);
    ~DecodeGrant();
    DecodeGrant(DecodeGrant&& other) noexcept;
    DecodeGrant& operator=(DecodeGrant&& other) noexcept;
    DecodeGrant(const DecodeGrant&) = delete;
    DecodeGrant& operator=(const DecodeGrant&) = delete;

    uint64_t bytes() const { return bytes_; }

  private:
    void give_back();

    std::shared_ptr<DecodeBudgetState> state_;
    uint64_t bytes_ = 0;
};

class DecodeBudget {
  public:
    explicit DecodeBudget(uint64_t bytes = default_decode_budget);

    // Refused at once when `bytes` is more than the whole budget or the budget is closed. Else
    // waits for room when `may_wait` (until it comes or the budget closes), or is refused when
    // there is none now.
    Result<DecodeGrant> reserve(uint64_t bytes, bool may_wait);
    // Wakes every waiting reserve with a refusal, now and later (the readers are going away).
    void close();

    uint64_t limit() const;
    uint64_t held() const;

  private:
    std::shared_ptr<DecodeBudgetState> state_;
};

}  // namespace tandra::render
