#include "clock/renderer/media_status.h"

#include "clock/media_link.h"

namespace tandra {

json::Value media_status(clock::ClockShared& shared, const std::optional<Uuid>& source) {
    auto registry = shared.media.strict();
    if (source) {
        if (!*registry) {
            return json::Value();
        }
        std::optional<json::Value> status = (*registry)->status_of(*source);
        return status ? std::move(*status) : json::Value();
    }
    json::Object all;
    if (*registry) {
        for (const Uuid& id : (*registry)->sources()) {
            if (std::optional<json::Value> status = (*registry)->status_of(id)) {
                all.insert_or_assign(uuid_text(id), std::move(*status));
            }
        }
    }
    return all;
}

}  // namespace tandra
