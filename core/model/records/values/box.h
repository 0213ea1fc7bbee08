#pragma once
// `Box<T>`: one T on the heap with value semantics, for records that hold a record of their own
// type (an arithmetic expression holds two expressions). Copying copies the whole tree below;
// comparing compares the held values. In JSON a box is the value it holds.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "json/record.h"
#include "json/value.h"

namespace tandra {

template <typename T>
class Box;

// What a box of T is made from: a T, or anything a T is made from, but not another box.
template <typename U, typename T>
concept BoxedValue = !std::same_as<std::remove_cvref_t<U>, Box<T>> && std::constructible_from<T, U>;

// Never empty, except after being moved from: such a box may only be assigned or destroyed.
template <typename T>
class Box {
  public:
    Box() : held_(std::make_unique<T>()) {}
    // Implicit: a box stands for its value.
    template <BoxedValue<T> U>
    Box(U&& value) : held_(std::make_unique<T>(std::forward<U>(value))) {}
    Box(const Box& other) : held_(std::make_unique<T>(*other.held_)) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) {
            held_ = std::make_unique<T>(*other.held_);
        }
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    T& operator*() { return *held_; }
    const T& operator*() const { return *held_; }
    T* operator->() { return held_.get(); }
    const T* operator->() const { return held_.get(); }

    friend bool operator==(const Box& a, const Box& b) { return *a.held_ == *b.held_; }

  private:
    std::unique_ptr<T> held_;
};

}  // namespace tandra

namespace tandra::json {

template <typename T>
struct Codec<Box<T>> {
    template <typename In>
    static Read<void> read(In& in, Box<T>& out) {
        return Codec<T>::read(in, *out);
    }
    static Result<void> write_compact(CompactWriter& w, const Box<T>& v) {
        return Codec<T>::write_compact(w, *v);
    }
    static Result<Value> write_document(DocWriter& w, const Box<T>& v) {
        return Codec<T>::write_document(w, *v);
    }
};

}  // namespace tandra::json
