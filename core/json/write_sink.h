#pragma once
// The printers' output: a string written through a raw pointer into room reserved ahead, so that
// a piece of text costs one copy and no per-character size bookkeeping.

#include <algorithm>
#include <cstddef>
#include <string>

namespace tandra::json {

class WriteSink {
  public:
    // Text goes after what `out` already holds.
    explicit WriteSink(std::string& out) : out_(out), at_(out.size()) { grow(0); }
    // Cuts the string back to the text written, also when an allocation failed part way.
    ~WriteSink() { out_.resize(at_); }
    WriteSink(const WriteSink&) = delete;
    WriteSink& operator=(const WriteSink&) = delete;

    // A place for at least `n` characters; hand the end of what was written to `commit`.
    char* room(size_t n) {
        if (out_.size() - at_ < n) {
            grow(n);
        }
        return out_.data() + at_;
    }
    void commit(const char* end) { at_ = static_cast<size_t>(end - out_.data()); }

  private:
    void grow(size_t n) {
        // The string's spare capacity is used before anything is allocated; doubling keeps the
        // copies of a long text linear.
        size_t size = out_.capacity();
        if (size < at_ + n) {
            size = std::max(at_ + n, 2 * size);
        }
        // The characters past `at_` are scratch until written; they need no initialising.
        out_.resize_and_overwrite(size, [](char*, size_t k) { return k; });
    }

    std::string& out_;
    size_t at_;  // the length of the text written so far
};

}  // namespace tandra::json
