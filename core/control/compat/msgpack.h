#pragma once
// MessagePack for the compatibility protocol: one frame holds one value of the JSON object model
// (null, boolean, unsigned or negative integer, finite double, UTF-8 string, array, object with
// unique string keys) and nothing else. The reader refuses every other form, nests at most 64
// deep and never makes room for more elements than the bytes left could hold, so a small frame
// cannot ask for a large allocation. The writer puts every value in its shortest form, doubles
// always as 64-bit floats, object members in ascending key order.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "json/value.h"

namespace tandra::control::compat {

inline constexpr size_t msgpack_max_depth = 64;

// The one value of the frame; an error text when it is none or more bytes follow it.
std::expected<json::Value, std::string> msgpack_decode(std::span<const uint8_t> bytes);

// Appends the value's MessagePack form.
void msgpack_write(std::vector<uint8_t>& out, const json::Value& value);
std::vector<uint8_t> msgpack_encode(const json::Value& value);

}  // namespace tandra::control::compat
