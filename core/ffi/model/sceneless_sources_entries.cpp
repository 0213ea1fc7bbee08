// The sources that no scene uses, for the add menu's "not in any scene" group and the clean-up
// step: read from the latest published snapshot; nothing changes.

#include <memory>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"
#include "model/usage/unused_sources.h"

using namespace tandra;

namespace {

char* sceneless_reply(TandraCore& core) {
    const std::shared_ptr<const ModelState> snapshot = model_snapshot(*core.model);
    json::Array ids;
    for (const Uuid& id : sources_in_no_scene(*snapshot)) {
        ids.emplace_back(uuid_text(id));
    }
    return value_to_c_string(json::Value(std::move(ids)));
}

}  // namespace

extern "C" {

char* core_sources_in_no_scene(TandraCore* core) {
    return guarded_entry("core_sources_in_no_scene", [&]() -> char* {
        return core == nullptr ? nullptr : sceneless_reply(*core);
    });
}

char* core_sources_unused(TandraCore* core) {
    return guarded_entry("core_sources_unused", [&]() -> char* {
        return core == nullptr ? reply_to_c_string("[]") : sceneless_reply(*core);
    });
}

}  // extern "C"
