#pragma once
// A published immutable value: writers swap in a whole new value, readers take a counted
// reference to whichever value is current and keep it alive for as long as they hold it.

#include <atomic>
#include <memory>
#include <utility>

namespace tandra {

template <typename T>
class SwapCell {
  public:
    SwapCell() = default;  // holds no value: load() gives nullptr
    explicit SwapCell(std::shared_ptr<const T> value) : value_(std::move(value)) {}

    SwapCell(const SwapCell&) = delete;
    SwapCell& operator=(const SwapCell&) = delete;

    std::shared_ptr<const T> load() const { return value_.load(std::memory_order_acquire); }

    void store(std::shared_ptr<const T> value) {
        value_.store(std::move(value), std::memory_order_release);
    }

    // Publishes `value` and gives the value it replaced.
    std::shared_ptr<const T> exchange(std::shared_ptr<const T> value) {
        return value_.exchange(std::move(value), std::memory_order_acq_rel);
    }

  private:
    std::atomic<std::shared_ptr<const T>> value_;
};

}  // namespace tandra
