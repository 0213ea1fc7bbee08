#pragma once
// The bytes of mapped staging buffers as packed rows: the padding the card needs between rows
// for copies is dropped, in exactly one copy from the mapped memory.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra::render {

struct MappedPlane {
    std::span<const uint8_t> bytes;  // at least rows x padded row
    uint32_t padded_row = 0;
    uint32_t packed_row = 0;
    uint32_t rows = 0;
};

// Appends the plane's rows; false (nothing appended) when the mapping is shorter than its rows.
bool append_packed_rows(std::vector<uint8_t>& out, const MappedPlane& plane);

// The pictures of a read-back: `planes_per_picture` counts take the planes in order. A picture
// of several planes gives one vector per plane, or one vector of them one after the other when
// `join_planes` is on. None when a plane is short or the counts ask for more planes than exist.
std::optional<std::vector<std::vector<std::vector<uint8_t>>>> packed_pictures(
    std::span<const MappedPlane> planes, std::span<const uint64_t> planes_per_picture,
    bool join_planes);

// "TANDRA_NV12_DIRECT" is exactly "1": read once per process.
bool nv12_direct_from_environment();
bool nv12_direct_text(const char* value);

}  // namespace tandra::render
