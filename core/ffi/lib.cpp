// The entry points of the C interface. Each checks its arguments, reaches the service that owns
// the work and writes the answer; nothing unwinds out of one: an internal failure ends the
// process (the caller could not recover a half-changed core anyway).

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/fatal.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "control/window_requests.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "ffi/automation/automation_engines.h"
#include "ffi/core_handle.h"
#include "ffi/notice_pump.h"
#include "ffi/open_cores.h"
#include "ffi/outcome_json.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "ffi/transaction_reader.h"
#include "json/text_reader.h"
#include "web/helper_link/helper_engine.h"
#include "json/value.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/collection/model_handle.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

template <typename F>
auto guarded(std::string_view entry, F&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        fatal(std::string(entry) + ": " + e.what());
    } catch (...) {
        fatal(std::string(entry) + ": an unknown failure");
    }
}

inline constexpr std::string_view null_core = "null core";

// A call made from inside the core's own event callback that would wait for that callback.
bool refused_inside_callback(const TandraCore& core, std::string_view entry) {
    if (!delivering_from(*core.callback_slot)) {
        return false;
    }
    write_diagnostic_line("[tandra] " + std::string(entry) +
                          " was called from inside the event callback and was refused: it would "
                          "wait for that callback to return");
    return true;
}

char* outcome_reply(const TransactionResult& outcome) {
    return reply_to_c_string(transaction_outcome_json(outcome));
}

json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(nullptr);
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

int32_t core_abi_version(void) {
    return 1;
}

void core_free_string(char* text) {
    free_reply(text);
}

void core_set_event_callback(TandraCore* core, TandraEventCallback callback, void* user) {
    guarded("core_set_event_callback", [&] {
        if (core == nullptr || refused_inside_callback(*core, "core_set_event_callback")) {
            return;
        }
        store_callback(*core->callback_slot, callback, user, model_snapshot(*core->model)->rev);
    });
}

void core_close(TandraCore* core) {
    guarded("core_close", [&] {
        // A core closed already (also by the process's exit) is left alone.
        if (core == nullptr || !core_is_open(core) ||
            refused_inside_callback(*core, "core_close")) {
            return;
        }
        // Remote requests must not reach a core that is gone.
        forget_remote_core(core);
        close_core(std::unique_ptr<TandraCore>(core));
    });
}

TandraCore* core_open(const char* folder, char** error_out) {
    return guarded("core_open", [&]() -> TandraCore* {
        // Browser sources draw through the browser helper program once it is found.
        static std::once_flag page_engine_chosen;
        std::call_once(page_engine_chosen, [] { tandra::web::install_helper_page_engine(); });
        Result<std::unique_ptr<TandraCore>> opened = open_core(folder);
        if (!opened) {
            if (error_out != nullptr) {
                *error_out = error_reply(opened.error().message);
            }
            return nullptr;
        }
        return opened->release();
    });
}

uint8_t core_save_now(TandraCore* core, uint32_t timeout_ms) {
    return guarded("core_save_now", [&]() -> uint8_t {
        if (core == nullptr) {
            return 0;
        }
        return save_now(*core->model, std::chrono::milliseconds(timeout_ms)) ? 1 : 0;
    });
}

void core_set_fire_log(TandraCore* core, int32_t on) {
    guarded("core_set_fire_log", [&] {
        if (core != nullptr) {
            set_core_fire_log(*core, on != 0);
        }
    });
}

char* core_busy_reason(void) {
    return guarded("core_busy_reason", []() -> char* {
        std::optional<std::string> busy = busy_activity();
        return busy ? reply_to_c_string(*busy) : nullptr;
    });
}

void core_automation_set_fire_log(TandraCore* core, int32_t on) {
    guarded("core_automation_set_fire_log", [&] {
        if (core != nullptr) {
            set_core_fire_log(*core, on != 0);
        }
    });
}

char* core_apply_transaction(TandraCore* core, const char* tx_json) {
    return guarded("core_apply_transaction", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core);
        }
        if (tx_json == nullptr || !is_valid_utf8(tx_json)) {
            return error_reply("tx_json is not UTF-8");
        }
        auto transaction = read_transaction(tx_json);
        if (!transaction) {
            return error_reply("bad transaction: " + transaction.error().text());
        }
        return outcome_reply(submit_edit(*core->model, std::move(*transaction)));
    });
}

char* core_undo(TandraCore* core) {
    return guarded("core_undo", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core);
        }
        return outcome_reply(undo_and_wait(*core->model));
    });
}

char* core_redo(TandraCore* core) {
    return guarded("core_redo", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core);
        }
        return outcome_reply(redo_and_wait(*core->model));
    });
}

char* core_state(TandraCore* core) {
    return guarded("core_state", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core);
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        // The members in byte order of their names, as the compact printer writes an object; the
        // collection is written straight from the snapshot.
        std::string answer = R"({"collection":)";
        const size_t collection_at = answer.size();
        if (!append_collection_compact(answer, *snapshot)) {
            answer.resize(collection_at);
            answer += "null";
        }
        answer += R"(,"loaded_from":)";
        if (auto value = json::parse_json_value(core->load_report)) {
            json::append_compact(answer, *value);
        } else {
            json::append_string(answer, core->load_report);
        }
        answer += R"(,"rev":)";
        json::append_u64(answer, snapshot->rev);
        answer += '}';
        return reply_to_c_string(answer);
    });
}

char* core_undo_labels(TandraCore* core) {
    return guarded("core_undo_labels", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core);
        }
        HistoryLabels labels = undo_redo_labels(*core->model);
        json::Object answer;
        answer.emplace("redo", text_or_null(labels.redo));
        answer.emplace("undo", text_or_null(labels.undo));
        return value_to_c_string(json::Value(std::move(answer)));
    });
}

char* core_new_id(void) {
    return guarded("core_new_id", [] { return reply_to_c_string(uuid_text(new_id())); });
}

}  // extern "C"
