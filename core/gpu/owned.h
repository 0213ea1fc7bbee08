#pragma once
// A move-only owner of one library object: it releases the object through the library's own
// release function, which is known only once the library is loaded.

#include <utility>

namespace tandra::gpu {

template <typename T>
class Owned {
  public:
    using Release = void (*)(T);

    Owned() = default;
    Owned(T raw, Release release) : raw_(raw), release_(release) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept
        : raw_(std::exchange(other.raw_, nullptr)), release_(other.release_) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            raw_ = std::exchange(other.raw_, nullptr);
            release_ = other.release_;
        }
        return *this;
    }
    ~Owned() { reset(); }

    T get() const { return raw_; }
    explicit operator bool() const { return raw_ != nullptr; }

    void reset() {
        if (raw_) {
            release_(std::exchange(raw_, nullptr));
        }
    }

  private:
    T raw_ = nullptr;
    Release release_ = nullptr;
};

}  // namespace tandra::gpu
