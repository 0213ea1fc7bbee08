#pragma once
// The parsed JSON value tree.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tandra::json {

struct Value;
using Array = std::vector<Value>;
// Members in ascending byte order of their keys (std::string compares as unsigned bytes).
using Object = std::map<std::string, Value, std::less<>>;

// A number written without fraction or exponent is an integer: `uint64_t` when 0 or more,
// `int64_t` only when below 0 (so one value has one representation); every other number, and an
// integer that does not fit 64 bits, is a double.
struct Value {
    using Data = std::variant<std::nullptr_t, bool, uint64_t, int64_t, double, std::string, Array,
                              Object>;
    Data data;

    Value() : data(nullptr) {}
    Value(std::nullptr_t) : data(nullptr) {}
    Value(bool b) : data(b) {}
    template <typename I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    Value(I i) : data(uint64_t{0}) {
        if constexpr (std::is_signed_v<I>) {
            if (i < 0) {
                data = static_cast<int64_t>(i);
                return;
            }
        }
        data = static_cast<uint64_t>(i);
    }
    Value(double d) : data(d) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(std::string_view s) : data(std::string(s)) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(Array a) : data(std::move(a)) {}
    Value(Object o) : data(std::move(o)) {}

    // Deep trees are torn down without recursion, so no value can exhaust the stack.
    ~Value();
    // Out of line (value.cpp): the variant's copies and moves build those of every kind, the
    // array's and the object's tree included, in each file that copies or moves a value.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
    bool is_string() const { return std::holds_alternative<std::string>(data); }
    bool is_array() const { return std::holds_alternative<Array>(data); }
    bool is_object() const { return std::holds_alternative<Object>(data); }
    bool is_number() const {
        return std::holds_alternative<uint64_t>(data) || std::holds_alternative<int64_t>(data) ||
               std::holds_alternative<double>(data);
    }

    // nullptr when the value is of another kind.
    const bool* if_bool() const { return std::get_if<bool>(&data); }
    const std::string* if_string() const { return std::get_if<std::string>(&data); }
    const Array* if_array() const { return std::get_if<Array>(&data); }
    const Object* if_object() const { return std::get_if<Object>(&data); }
    Array* if_array() { return std::get_if<Array>(&data); }
    Object* if_object() { return std::get_if<Object>(&data); }
    // The member of an object, or nullptr (also when this is not an object).
    const Value* find(std::string_view key) const;

    friend bool operator==(const Value& a, const Value& b);
};

}  // namespace tandra::json
