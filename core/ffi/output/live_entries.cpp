// Going live and stopping: the entry points check their arguments and read the request; the work
// is the live controller's.

#include <chrono>
#include <string>

#include "clock/renderer/renderer_handle.h"
#include "ffi/account/account_thumbnails.h"
#include "ffi/c_text_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/live_outputs.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "live/youtube_own_key.h"
#include "live/end_notices.h"
#include "net/service_calls/pending_end_calls.h"
#include "live/live_control.h"
#include "quillet/golive/orbisk_whip.h"
#include "quillet/golive/start_quillet.h"
#include "services/requests/service_holder.h"
#include "secrets/credential_slots.h"

using namespace tandra;

namespace {


// The core's live controller, reading stream keys from the process's store and noting there
// the keys that went live or were refused.
live::LiveControl& live_control(TandraCore& core) {
    live::LiveControl& live = *core.outputs->live;
    if (!live.stored_key) {
        // A renderer that closes ends what it still sends here.
        live::enlist_live_control(core.outputs->live);
        live.stored_key = [](const std::string& id) {
            return credential_slots().read_stream_key(id);
        };
        live.own_youtube_key = [](const json::Value& request) {
            return live::youtube_own_key_for(std::nullopt, request, credential_slots());
        };
        // A key that goes live, or that a server refuses, is noted by its fingerprint.
        live.key_notes.used = [](const std::string& id, const std::string& fingerprint) {
            credential_slots().note_stream_key_used(id, fingerprint);
        };
        live.key_notes.refused = [](const std::string& id, const std::string& fingerprint) {
            (void)credential_slots().note_stream_key_refused(id, fingerprint);
        };
    }
    if (!quillet::quillet_service_source()) {
        // The streaming service's client while somebody is signed in to it.
        quillet::quillet_service_source() = []() -> std::shared_ptr<orbisk::ServiceClient> {
            std::shared_ptr<orbisk::StreamingService> client = service_holder().get();
            return client && client->current_session() ? client : nullptr;
        };
    }
    if (!quillet::quillet_thumbnail_source()) {
        // A signed-in stream's thumbnails go up with the account's session.
        quillet::quillet_thumbnail_source() = [] { return signed_in_thumbnail_service(); };
    }
    if (!live.quillet_start) {
        live.quillet_start = [](live::LiveControl& control, const live::ProgramServices& services,
                                const json::Value& destination, bool vertical) {
            return quillet::start_quillet_destination(control, services, destination, vertical);
        };
    }
    if (!live.orbisk_whip_admit) {
        live.orbisk_whip_admit = [](live::LiveControl& control, const json::Value& destination) {
            return quillet::admit_orbisk_whip(control, destination);
        };
    }
    return live;
}

template <typename Start>
char* start_entry(const char* entry, TandraCore* core, TandraRenderer* renderer,
                  const char* text, bool array, Start start) {
    return guarded_entry(entry, [&]() -> char* {
        if (core == nullptr || !core->outputs || renderer == nullptr || bad_c_text(text)) {
            return error_reply("bad arguments");
        }
        auto request = json::parse_json_value(c_text_argument(text));
        if (array && (!request || request->if_array() == nullptr)) {
            return error_reply("destinations aren't a JSON array");
        }
        if (!array && !request) {
            return error_reply("destination isn't JSON");
        }
        live::ProgramServices services = program_services(*core, *renderer);
        if (!services.model) {
            return error_reply("no canvas");
        }
        return value_to_c_string(start(live_control(*core), services, *request));
    });
}

char* stop_entry(const char* entry, TandraCore* core, bool let_delays_play_out) {
    return guarded_entry(entry, [&]() -> char* {
        if (core == nullptr || !core->outputs) {
            return error_reply("bad arguments");
        }
        return value_to_c_string(live::live_stop(live_control(*core), let_delays_play_out));
    });
}

}  // namespace

extern "C" {

char* core_live_start(TandraCore* core, TandraRenderer* renderer, const char* destinations) {
    return start_entry("core_live_start", core, renderer, destinations, true,
                       [](live::LiveControl& live, const live::ProgramServices& services,
                          const json::Value& request) {
                           return live::go_live_list(live, services, *request.if_array());
                       });
}

char* core_live_start_one(TandraCore* core, TandraRenderer* renderer, const char* destination) {
    return start_entry("core_live_start_one", core, renderer, destination, false,
                       [](live::LiveControl& live, const live::ProgramServices& services,
                          const json::Value& request) {
                           return live::go_live_destination(live, services, request);
                       });
}

char* core_live_start_more(TandraCore* core, TandraRenderer* renderer, const char* destinations) {
    return start_entry("core_live_start_more", core, renderer, destinations, true,
                       [](live::LiveControl& live, const live::ProgramServices& services,
                          const json::Value& request) {
                           return live::go_live_more(live, services, *request.if_array());
                       });
}

// Streams still playing out an earlier delay are cut short too.
char* core_live_stop_now(TandraCore* core) {
    return stop_entry("core_live_stop_now", core, false);
}

// A destination with a stream delay keeps sending what its delay holds until it has played out.
char* core_live_stop(TandraCore* core) { return stop_entry("core_live_stop", core, true); }

char* core_live_stop_destination(TandraCore* core, const char* destination_id) {
    return guarded_entry("core_live_stop_destination", [&]() -> char* {
        if (core == nullptr || !core->outputs || bad_c_text(destination_id)) {
            return error_reply("bad arguments");
        }
        return value_to_c_string(
            live::live_stop_destination(live_control(*core), c_text_argument(destination_id)));
    });
}

char* core_live_status(TandraCore* core) {
    return guarded_entry("core_live_status", [&]() -> char* {
        if (core == nullptr || !core->outputs) {
            return value_to_c_string(json::Value(nullptr));
        }
        return value_to_c_string(live::live_status(live_control(*core)));
    });
}

char* core_live_reconnect_all(TandraCore* core) {
    return guarded_entry("core_live_reconnect_all", [&]() -> char* {
        if (core == nullptr || !core->outputs) {
            return nullptr;
        }
        const uint64_t accepted = live::live_reconnecting_count(live_control(*core));
        return value_to_c_string(json::Value(json::Object{{"reconnecting", json::Value(accepted)}}));
    });
}

char* core_live_reconnect(TandraCore* core, const char* destination_id) {
    return guarded_entry("core_live_reconnect", [&]() -> char* {
        if (core == nullptr || !core->outputs || bad_c_text(destination_id)) {
            return error_reply("bad arguments");
        }
        return value_to_c_string(live::live_reconnect_destination(
            live_control(*core), c_text_argument(destination_id)));
    });
}

// A stopped output's end notice and a failed Quillet go-live's end call are counted apart; the
// quit sequence waits for both.
uint64_t core_live_end_notices_pending(void) {
    return guarded_entry("core_live_end_notices_pending", []() -> uint64_t {
        return live::pending_end_notices() + pending_end_calls().count();
    });
}

uint64_t core_live_end_notices_wait(uint32_t timeout_ms) {
    return guarded_entry("core_live_end_notices_wait", [&]() -> uint64_t {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        const uint64_t notices = live::wait_end_notices(std::chrono::milliseconds(timeout_ms));
        (void)pending_end_calls().wait_until_none(deadline);
        return notices + pending_end_calls().count();
    });
}

}  // extern "C"
