#include "render/sources/clip_walls/file_time.h"

namespace tandra::render::clip_walls {

int64_t file_time_unix_ms(std::optional<uint64_t> units_since_1601) {
    if (!units_since_1601 || *units_since_1601 < file_time_1970) {
        return 0;
    }
    return static_cast<int64_t>((*units_since_1601 - file_time_1970) / 10000);
}

}  // namespace tandra::render::clip_walls
