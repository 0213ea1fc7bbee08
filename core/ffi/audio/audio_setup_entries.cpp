// The C entry points of the streaming service's audio set-up: its rows with the current and
// suggested choice of each channel, the commands that apply chosen picks, the routing plan those
// picks would give, and whether the viewers' mix is offered.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/planning/audio_routing_answer.h"
#include "base/fatal.h"
#include "base/unicode.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "model/collection/model_handle.h"
#include "model/edit/audio/audio_route.h"
#include "model/setup_records/setup_pick.h"
#include "model/setup_records/track_plan.h"

using namespace tandra;

namespace {

// The picks of a set-up text, or the error answer to give instead.
std::optional<std::vector<AudioSetupEntry>> picks_argument(const char* picks, char** error) {
    if (picks == nullptr || !is_valid_utf8(picks)) {
        *error = error_reply("bad arguments");
        return std::nullopt;
    }
    auto read = read_setup_picks(picks);
    if (!read) {
        *error = error_reply("bad picks: " + read.error().text());
        return std::nullopt;
    }
    return setup_entries_of(*read);
}

template <typename Record>
std::string written(const Record& record) {
    Result<std::string> text = json::to_compact(record);
    if (!text) {
        fatal("a set-up answer does not write: " + text.error().message);
    }
    return *text;
}

}  // namespace

extern "C" {

char* core_audio_setup_entries(TandraCore* core) {
    return guarded_entry("core_audio_setup_entries", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        json::Array rows;
        for (const AudioRoute& row : audio_setup_rows(*snapshot)) {
            Result<json::Value> value = json::to_document(row);
            if (!value) {
                fatal("a set-up row does not write: " + value.error().message);
            }
            rows.push_back(std::move(*value));
        }
        json::Object answer;
        answer.emplace("entries", std::move(rows));
        return value_to_c_string(json::Value(std::move(answer)));
    });
}

char* core_audio_setup_entry(TandraCore* core, const char* source) {
    return guarded_entry("core_audio_setup_entry", [&]() -> char* {
        const std::optional<Uuid> id = id_argument(source);
        if (core == nullptr || !id) {
            return error_reply("bad arguments");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        const std::optional<AudioRoute> row = audio_setup_row(*snapshot, *id);
        return reply_to_c_string(row ? written(*row) : std::string("null"));
    });
}

char* core_audio_setup_commands(TandraCore* core, const char* picks) {
    return guarded_entry("core_audio_setup_commands", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        char* error = nullptr;
        const std::optional<std::vector<AudioSetupEntry>> entries = picks_argument(picks, &error);
        if (!entries) {
            return error;
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return reply_to_c_string(
            commands_in_declared_order(audio_setup_commands(*snapshot, *entries)));
    });
}

char* core_audio_setup_preview(TandraCore* core, const char* picks, int32_t stems) {
    return guarded_entry("core_audio_setup_preview", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        char* error = nullptr;
        const std::optional<std::vector<AudioSetupEntry>> entries = picks_argument(picks, &error);
        if (!entries) {
            return error;
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return reply_to_c_string(
            written(track_plan_of(preview_audio_setup(*snapshot, *entries), stems != 0)));
    });
}

char* core_viewer_mix_available(void) {
    return guarded_entry("core_viewer_mix_available", []() -> char* {
        return reply_to_c_string(R"({"available":true,"reason":null})");
    });
}

}  // extern "C"
