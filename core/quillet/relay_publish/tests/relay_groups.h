#pragma once
// What the tests read of the relay's received streams: each unidirectional stream is one group
// (its type byte, the subscription's alias, the group number and the publisher's priority), then
// its objects, each an id step, a length and a payload: the time in microseconds and the bytes for
// a media track, the bytes alone for the catalog.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/coding/varint.h"

namespace tandra::quillet::relay_test {

struct ReceivedObject {
    uint64_t time_us = 0;
    std::string bytes;
};

struct ReceivedGroup {
    uint64_t alias = 0;
    uint64_t group = 0;
    std::vector<ReceivedObject> objects;
    bool whole = false;  // the bytes end exactly after the last object
    bool fin = false;    // the stream was finished
};

// A variable-length integer of the Quillet wire at `at`, which moves past it; none when the bytes
// end first or the form is reserved.
inline std::optional<uint64_t> read_varint(std::string_view bytes, size_t& at) {
    if (at >= bytes.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    const size_t used = ::quillet::coding::DecodeVarInt(
        reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at, &value);
    if (used == 0) {
        return std::nullopt;
    }
    at += used;
    return value;
}

inline std::optional<ReceivedGroup> read_group(std::string_view bytes, bool fin, bool timed) {
    size_t at = 0;
    if (bytes.empty() || static_cast<uint8_t>(bytes[0]) != 0x18) {
        return std::nullopt;
    }
    at = 1;
    ReceivedGroup group;
    group.fin = fin;
    const auto alias = read_varint(bytes, at);
    const auto number = read_varint(bytes, at);
    if (!alias || !number || at >= bytes.size()) {
        return std::nullopt;
    }
    group.alias = *alias;
    group.group = *number;
    ++at;  // the priority
    while (at < bytes.size()) {
        size_t object_at = at;
        const auto step = read_varint(bytes, object_at);
        const auto length = read_varint(bytes, object_at);
        if (!step || !length || bytes.size() - object_at < *length) {
            return group;  // a part of an object: not whole
        }
        const std::string_view payload = bytes.substr(object_at, *length);
        size_t payload_at = 0;
        const auto time = timed ? read_varint(payload, payload_at) : std::optional<uint64_t>(0);
        if (!time) {
            return group;
        }
        group.objects.push_back({*time, std::string(payload.substr(payload_at))});
        at = object_at + *length;
    }
    group.whole = true;
    return group;
}

// The groups of one alias, by group number.
inline std::map<uint64_t, ReceivedGroup> groups_of(const std::map<int64_t, std::string>& streams,
                                                   const std::map<int64_t, bool>& fins,
                                                   uint64_t alias, bool timed = true) {
    std::map<uint64_t, ReceivedGroup> out;
    for (const auto& [id, bytes] : streams) {
        const auto fin = fins.find(id);
        auto group = read_group(bytes, fin != fins.end() && fin->second, timed);
        if (group && group->alias == alias) {
            out[group->group] = std::move(*group);
        }
    }
    return out;
}

}  // namespace tandra::quillet::relay_test
