#include "clock/renderer/surface_queries.h"

#include "clock/windows/surface_presence.h"

namespace tandra {

namespace {

// A copy of the presence bound under the number, when the arguments name one.
std::optional<clock::SurfacePresence> bound_presence(const TandraRenderer* handle,
                                                     uint32_t number) {
    if (!handle || !handle->state) {
        return std::nullopt;
    }
    const std::optional<clock::SurfaceKey> key = clock::surface_key_from_u32(number);
    if (!key) {
        return std::nullopt;
    }
    auto presences = handle->state->surface_presences.lenient();
    const clock::SurfacePresence* found = clock::find_presence(*presences, *key);
    return found ? std::optional(*found) : std::nullopt;
}

}  // namespace

int32_t surface_state(const TandraRenderer* handle, uint32_t number) {
    if (!handle || !handle->state) {
        return -1;
    }
    auto presences = handle->state->surface_presences.lenient();
    return clock::surface_state_number(*presences, number);
}

std::optional<std::string> surface_error(const TandraRenderer* handle, uint32_t number) {
    std::optional<clock::SurfacePresence> presence = bound_presence(handle, number);
    return presence ? presence->error : std::nullopt;
}

std::optional<std::string> surface_status(const TandraRenderer* handle, uint32_t number) {
    std::optional<clock::SurfacePresence> presence = bound_presence(handle, number);
    return presence ? std::optional(presence->status) : std::nullopt;
}

}  // namespace tandra
