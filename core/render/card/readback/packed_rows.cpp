#include "render/card/readback/packed_rows.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tandra::render {

bool append_packed_rows(std::vector<uint8_t>& out, const MappedPlane& plane) {
    if (plane.packed_row > plane.padded_row && plane.rows > 1) {
        return false;
    }
    const uint64_t needed = plane.rows == 0 ? 0
                                            : uint64_t{plane.rows - 1} * plane.padded_row +
                                                  plane.packed_row;
    if (plane.bytes.size() < needed) {
        return false;
    }
    const size_t start = out.size();
    out.resize(start + uint64_t{plane.rows} * plane.packed_row);
    uint8_t* to = out.data() + start;
    for (uint32_t row = 0; row < plane.rows; ++row) {
        std::memcpy(to + uint64_t{row} * plane.packed_row,
                    plane.bytes.data() + uint64_t{row} * plane.padded_row, plane.packed_row);
    }
    return true;
}

std::optional<std::vector<std::vector<std::vector<uint8_t>>>> packed_pictures(
    std::span<const MappedPlane> planes, std::span<const uint64_t> planes_per_picture,
    bool join_planes) {
    std::vector<std::vector<std::vector<uint8_t>>> pictures;
    size_t next = 0;
    for (const uint64_t count : planes_per_picture) {
        if (count > planes.size() - next) {
            return std::nullopt;
        }
        std::vector<std::vector<uint8_t>>& picture = pictures.emplace_back();
        const bool one_vector = count == 1 || join_planes;
        if (one_vector) {
            picture.emplace_back();
        }
        for (uint64_t i = 0; i < count; ++i, ++next) {
            std::vector<uint8_t>& out = one_vector ? picture.front() : picture.emplace_back();
            if (!append_packed_rows(out, planes[next])) {
                return std::nullopt;
            }
        }
    }
    return pictures;
}

bool nv12_direct_text(const char* value) {
    return value != nullptr && std::string_view(value) == "1";
}

bool nv12_direct_from_environment() {
    static const bool direct = nv12_direct_text(std::getenv("TANDRA_NV12_DIRECT"));
    return direct;
}

}  // namespace tandra::render
