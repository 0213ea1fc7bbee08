// The front end's media controls: a media source the renderer plays is played, paused,
// restarted, stopped, moved to another item or sought. The request is checked against the latest
// published snapshot and the commands go to the players through the renderer's command channel,
// so no caller waits for a frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ffi/c_text_argument.h"
#include "render/frame/program/feeds/media_feed.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "clock/renderer/media_status.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"
#include "render/sources/media_control/media_control.h"

using namespace tandra;

namespace {

std::optional<uint64_t> whole_member(const json::Value& request, std::string_view name) {
    const json::Value* value = request.find(name);
    const auto* whole = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
    return whole != nullptr ? std::optional<uint64_t>(*whole) : std::nullopt;
}

json::Value optional_value(const std::optional<uint64_t>& value) {
    return value ? json::Value(*value) : json::Value();
}

}  // namespace

extern "C" {

char* core_media_control(TandraRenderer* renderer, TandraCore* core, const char* source_id,
                         const char* request_json) {
    return guarded_entry("core_media_control", [&]() -> char* {
        const std::optional<Uuid> source = parse_uuid_opt(c_text_argument(source_id));
        if (renderer == nullptr || core == nullptr || source_id == nullptr || !source) {
            return error_reply("bad arguments");
        }
        json::Value request = json::Object{};
        if (request_json != nullptr) {
            if (auto parsed = json::parse_json_value(request_json); parsed && parsed->is_object()) {
                request = std::move(*parsed);
            }
        }
        std::optional<std::string> action;
        if (const json::Value* word = request.find("action"); word && word->if_string()) {
            action = *word->if_string();
        }
        const std::optional<uint64_t> seek_ms = whole_member(request, "seek_ms");
        const std::optional<uint64_t> item = whole_member(request, "item");

        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        const auto found = snapshot->sources.find(*source);
        if (found == nullptr || *found == nullptr) {
            return error_reply("that source is gone");
        }
        if ((*found)->type_id != "tandra.media") {
            return error_reply("that source isn't a media source");
        }
        const std::optional<clock::MediaList> list = clock::media_list_of(**found);
        if (!list) {
            return error_reply("that media source has no file chosen");
        }
        if (!renderer->media_commands) {
            return error_reply("the GPU preview isn't running");
        }
        std::optional<uint64_t> kind;
        if (action) {
            kind = media_control::media_action_kind(*action);
            if (!kind) {
                return error_reply(
                    "action is play, pause, toggle, restart, stop, next or previous, not " +
                    *action);
            }
        } else if (!seek_ms && !item) {
            kind = static_cast<uint64_t>(render::MediaCommandTag::toggle);
        }
        const auto tag_of = [](uint64_t k) { return static_cast<render::MediaCommandTag>(k); };
        if (kind && list->files.size() == 1 &&
            (tag_of(*kind) == render::MediaCommandTag::next ||
             tag_of(*kind) == render::MediaCommandTag::previous)) {
            return error_reply("only a playlist has a next or previous item");
        }
        if (item && *item >= list->files.size()) {
            return error_reply("that playlist has no item " + std::to_string(*item));
        }
        // A full queue or a renderer that went drops the command: the answer stays the same.
        const auto send = [&](render::MediaCommandTag tag, uint64_t value) {
            (void)renderer->media_commands->try_send({*source, {tag, value}});
        };
        if (seek_ms) {
            send(render::MediaCommandTag::seek, *seek_ms);
        }
        if (item) {
            send(render::MediaCommandTag::jump, *item);
        }
        if (kind) {
            send(tag_of(*kind), 0);
        }
        json::Object answer;
        answer.insert_or_assign("action", action ? json::Value(*action) : json::Value());
        answer.insert_or_assign("item", optional_value(item));
        answer.insert_or_assign("seek_ms", optional_value(seek_ms));
        answer.insert_or_assign("source", json::Value(uuid_text(*source)));
        answer.insert_or_assign("status", media_status(*renderer->state, source));
        return value_to_c_string(json::Value(std::move(answer)));
    });
}

}  // extern "C"
