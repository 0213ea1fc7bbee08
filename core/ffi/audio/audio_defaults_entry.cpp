// "Smart defaults" of the viewer-mix dialog: the set_audio commands (and, asked, the folder
// commands) that give each source's sound the place its kind and name suggest. Reads the latest
// published snapshot and changes nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "model/collection/model_handle.h"
#include "model/commands/command.h"
#include "model/edit/audio/audio_smart_defaults.h"
#include "model/state/model_state.h"

using namespace tandra;

extern "C" {

char* core_audio_smart_defaults_plan(TandraCore* core, const char* sources_json, int32_t flag) {
    return guarded_entry("core_audio_smart_defaults_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        // An unreadable list is the empty list: every source.
        const std::vector<Uuid> sources =
            id_list_argument(sources_json).value_or(std::vector<Uuid>{});
        const bool folders = (static_cast<uint32_t>(flag) & 0xffu) != 0;
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        const std::vector<Command> commands =
            plan_audio_smart_defaults(*snapshot, sources, folders);
        std::string out = "[";
        for (const Command& command : commands) {
            if (out.size() > 1) {
                out += ',';
            }
            if (Result<void> written = json::append_compact(out, command); !written) {
                return error_reply(written.error().message);
            }
        }
        out += ']';
        return reply_to_c_string(out);
    });
}

}  // extern "C"
