// The update service's C face: the process-wide slot behind the lock "update", the setup that
// reads its request and the environment's overrides, and the commands answered through the
// update request's answer builder with the open cores' busy rule.

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "base/unicode.h"
#include "control/window_requests.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/open_cores.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "ffi/update/update_slot.h"
#include "json/text_reader.h"
#include "net/http_post/web_address.h"
#include "services/account/account_service.h"
#include "update/release_checks.h"

namespace tandra {
namespace {

struct UpdateSlot {
    std::mutex lock;  // "update": held only while the slot is read or filled
    std::shared_ptr<update::UpdateService> service;
};

UpdateSlot& slot() {
    static UpdateSlot* const the_slot = new UpdateSlot;  // lives as long as the process
    return *the_slot;
}

json::Value error_object(std::string text) {
    return json::Object{{"error", json::Value(std::move(text))}};
}

// An environment variable's value when it is set and valid text.
std::optional<std::string> environment_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

uint64_t sequence_of(const json::Value* value) {
    if (value == nullptr) {
        return 0;
    }
    if (const uint64_t* unsigned_number = std::get_if<uint64_t>(&value->data)) {
        return *unsigned_number;
    }
    if (const int64_t* signed_number = std::get_if<int64_t>(&value->data); signed_number &&
                                                                            *signed_number > 0) {
        return static_cast<uint64_t>(*signed_number);
    }
    return 0;
}

// The signed-in streaming-service session's access token, or none.
std::optional<std::string> account_token() {
    std::shared_ptr<AccountService> account = opened_account_service();
    if (!account) {
        return std::nullopt;
    }
    std::optional<Session> session = account->session().current_session();
    if (!session || session->access_token.empty()) {
        return std::nullopt;
    }
    return session->access_token;
}

json::Value answer(const std::shared_ptr<update::UpdateService>& service,
                   std::string_view command, std::string_view argument) {
    std::unique_ptr<Updater> updater =
        service ? update::service_updater(service) : std::unique_ptr<Updater>();
    const UpdateRequestContext context{
        updater.get(), [] { return busy_activity(); },
        service ? service->client_config().base : std::string(), [] { notify_remote_control(); }};
    return answer_update_request(context, command, trim_white_space(argument));
}

}  // namespace

std::shared_ptr<update::UpdateService> update_service_slot() {
    UpdateSlot& the_slot = slot();
    std::lock_guard guard(the_slot.lock);
    return the_slot.service;
}

json::Value set_up_updates(std::string_view request) {
    auto parsed = json::parse_json_value(request);
    if (!parsed) {
        return error_object("bad request: " + parsed.error().text());
    }
    const json::Value* version = parsed->is_object() ? parsed->find("version") : nullptr;
    if (version == nullptr || !version->is_string() ||
        !update::parse_version_text(*version->if_string())) {
        return error_object("\"version\" must be Studio's version (semver)");
    }
    std::string channel = "stable";
    const json::Value* asked = parsed->find("channel");
    if (std::optional<std::string> forced = environment_text("TANDRA_UPDATE_CHANNEL");
        forced && update::is_valid_channel_name(*forced)) {
        channel = *forced;
    } else if (asked != nullptr && asked->is_string()) {
        channel = *asked->if_string();
    }
    if (!update::is_valid_channel_name(channel)) {
        return error_object("not a channel: " + channel);
    }
    const json::Value* cache = parsed->find("cache_dir");
    if (cache == nullptr || !cache->is_string() || cache->if_string()->empty()) {
        return error_object("\"cache_dir\" is needed");
    }
    update::UpdateConfig config =
        update::make_update_config(*version->if_string(), channel, *cache->if_string());
    if (std::optional<std::string> base = environment_text("TANDRA_UPDATE_BASE")) {
        if (!is_https_or_this_machine(*base)) {
            return error_object("TANDRA_UPDATE_BASE must be https (or http on this computer): " +
                                *base);
        }
        config.base = *base;
    }
    config.minimum_sequence = sequence_of(parsed->find("sequence"));
    config.token_source = std::make_shared<const update::TokenSource>(account_token);

    std::shared_ptr<update::UpdateService> service;
    {
        UpdateSlot& the_slot = slot();
        std::lock_guard guard(the_slot.lock);
        if (the_slot.service) {
            the_slot.service->reconfigure(std::move(config));
        } else {
            the_slot.service = update::UpdateService::create(std::move(config));
            the_slot.service->set_busy_check([] { return busy_activity(); });
        }
        service = the_slot.service;
    }
    return answer(service, "status", "");
}

json::Value run_update_command(std::string_view command, std::string_view argument) {
    return answer(update_service_slot(), command, argument);
}

}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_update_setup(const char* request) {
    return guarded_entry("core_update_setup", [&]() -> char* {
        return value_to_c_string(set_up_updates(c_text_argument(request)));
    });
}

char* core_update_configure(const char* request) {
    return core_update_setup(request);
}

char* core_update_command(const char* command, const char* argument) {
    return guarded_entry("core_update_command", [&]() -> char* {
        return value_to_c_string(
            run_update_command(c_text_argument(command), c_text_argument(argument)));
    });
}

char* core_update_request(const char* command, const char* argument) {
    return core_update_command(command, argument);
}

}  // extern "C"
