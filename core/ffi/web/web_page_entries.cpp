// The interactive browser view of a browser source: input sent to its page, the page's newest
// picture, its mouse cursor, whether the user is interacting with it, and its reload.

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "base/unicode.h"
#include "base/uuid.h"
#include "clock/grid/tick_clock.h"
#include "clock/program_source.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/source_status_report.h"
#include "clock/sources/source_interaction.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "ffi/web/page_frame_copy.h"
#include "ffi/web/renderer_web_pages.h"
#include "json/value.h"
#include "model/sources/alert_page.h"
#include "model/state/model_state.h"
#include "web/helper_link/codec_support.h"
#include "web/input_reader/page_input_reader.h"
#include "web/page_cursor.h"
#include "web/page_health/page_status.h"

using namespace tandra;

namespace {

// The source's id when `source_id` spells one of the renderer's collection now.
std::optional<Uuid> source_of_renderer(TandraRenderer* renderer, const char* source_id) {
    if (renderer == nullptr || !renderer->state || source_id == nullptr) {
        return std::nullopt;
    }
    const std::string_view text(source_id);
    const std::optional<Uuid> id = is_valid_utf8(text) ? parse_uuid_opt(text) : std::nullopt;
    if (!id) {
        return std::nullopt;
    }
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(*renderer->state);
    const int64_t unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    if (!feed || !clock::snapshot_holds_source(feed->snapshot_at(unix_ms), *id)) {
        return std::nullopt;
    }
    return id;
}

// The address the source's settings give its page, while the renderer's collection holds it.
std::optional<std::string> page_address_of(TandraRenderer* renderer, const Uuid& id) {
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(*renderer->state);
    if (!feed) {
        return std::nullopt;
    }
    const int64_t unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    const clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    if (state == nullptr) {
        return std::nullopt;
    }
    const std::shared_ptr<const Source>* source = state->sources.find(id);
    return source != nullptr ? web_page_address(**source) : std::nullopt;
}

}  // namespace

extern "C" {

int32_t core_web_input(TandraRenderer* renderer, const char* source_id, const char* event_json) {
    return guarded_entry("core_web_input", [&]() -> int32_t {
        if (source_id == nullptr || event_json == nullptr) {
            return 0;
        }
        std::optional<web::PageInput> input = read_page_input(event_json);
        if (!input) {
            return 0;
        }
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        if (!page) {
            return 0;
        }
        page->queue_input(std::move(*input));
        return 1;
    });
}

int32_t core_web_frame(TandraRenderer* renderer, const char* source_id, uint64_t since,
                       uint8_t* buffer, uint64_t capacity, uint32_t* width, uint32_t* height,
                       uint64_t* stamp) {
    return guarded_entry("core_web_frame", [&]() -> int32_t {
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        if (!page) {
            return 0;
        }
        return copy_page_frame(*page, since, buffer, capacity, width, height, stamp);
    });
}

int32_t core_web_cursor(TandraRenderer* renderer, const char* source_id) {
    return guarded_entry("core_web_cursor", [&]() -> int32_t {
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        if (!page) {
            return -1;
        }
        return web::page_cursor_code(page->cursor());
    });
}

int32_t core_web_reload(TandraRenderer* renderer, const char* source_id) {
    return guarded_entry("core_web_reload", [&]() -> int32_t {
        if (!source_of_renderer(renderer, source_id)) {
            return 0;
        }
        // The render thread, which owns the page, loads it again with its next step; a page that
        // is not running loads afresh whenever it opens.
        if (const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id)) {
            page->ask_reload();
        }
        return 1;
    });
}

int32_t core_web_page_interacting(TandraRenderer* renderer, const char* source_id, int32_t on) {
    return guarded_entry("core_web_page_interacting", [&]() -> int32_t {
        if (renderer == nullptr || !renderer->state || source_id == nullptr) {
            return 0;
        }
        const std::string_view text(source_id);
        const std::optional<Uuid> id = is_valid_utf8(text) ? parse_uuid_opt(text) : std::nullopt;
        if (!id) {
            return 0;
        }
        // The clock measures the five seconds after an interaction on the system's steady time,
        // as this does.
        clock::set_interacting(*renderer->state, *id, on != 0, clock::SystemTickClock().now());
        return 1;
    });
}

char* core_web_page_info(TandraRenderer* renderer, const char* source_id) {
    return guarded_entry("core_web_page_info", [&]() -> char* {
        const std::optional<Uuid> id = source_of_renderer(renderer, source_id);
        if (!id) {
            return nullptr;
        }
        // What the renderer shows in place of the page's picture is why the page failed.
        std::string problem;
        if (const std::optional<json::Value> report = source_status_report(*renderer->state, id)) {
            if (const json::Value* message = report->find("message");
                message != nullptr && message->if_string() != nullptr) {
                problem = *message->if_string();
            }
        }
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        json::Value status;
        if (page) {
            // The engine has no permission for reaching apps on this computer to ask about.
            std::optional<std::string> hint;
            if (page->codecs_needed()) {
                hint = web::codec_hint_text();
            }
            status = web::page_status_full_json(
                web::LivePageLook{page->nav_snapshot(), page->media_asked(), false, std::move(hint)},
                web::NavClock::now());
        } else if (!problem.empty()) {
            status = web::page_status_full_json(
                web::FailedPageSlot{page_address_of(renderer, *id), problem}, web::NavClock::now());
        } else {
            // Not open yet: it loads afresh when it opens, so a reload is welcome.
            status = json::Object{{"can_reload", true},
                                  {"codecs_hint", json::Value()},
                                  {"local_apps_asked", false},
                                  {"media_asked", false}};
        }
        json::Object& info = *status.if_object();
        const bool failed = !problem.empty() ||
                            (info.contains("status") && info.at("status").if_string() != nullptr &&
                             *info.at("status").if_string() == "failed");
        // The inspector's word for the page.
        info.insert_or_assign("state", json::Value(failed ? "failed"
                                                   : page ? "running"
                                                          : "not running"));
        // The renderer's words where the page's own loads give none.
        if (!problem.empty() && (!info.contains("message") || info.at("message").is_null())) {
            info.insert_or_assign("message", json::Value(problem));
        }
        return value_to_c_string(status);
    });
}

int32_t core_web_interact(TandraRenderer* renderer, const char* source_id, int32_t on) {
    return core_web_page_interacting(renderer, source_id, on);
}

}  // extern "C"
