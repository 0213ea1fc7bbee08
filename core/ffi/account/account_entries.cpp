// The streaming-service account through the C interface: opening it, its state, signing in with
// a password and a second factor, and signing out. The account belongs to the process, so none
// of these takes a core; answers are compact JSON with members in byte order.

#include <optional>
#include <string>
#include <variant>

#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "net/service_calls/service_calls.h"
#include "services/account/account_service.h"
#include "services/orbisk/sign_in.h"

namespace tandra {
namespace {

constexpr std::string_view account_not_open = "the account isn't open";

json::Value signed_in_value(const Session& session) {
    return json::Object{{"done", true}, {"username", session.username}};
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_account_open(const char* api_base) {
    return guarded_entry("core_account_open", [&]() -> char* {
        return value_to_c_string(account_status_value(*open_account_service(api_base)));
    });
}

char* core_account_status(void) {
    return guarded_entry("core_account_status", [&]() -> char* {
        std::shared_ptr<AccountService> account = opened_account_service();
        if (!account) {
            return value_to_c_string(
                json::Object{{"error", json::Value("not open")}, {"signed_in", false}});
        }
        return value_to_c_string(account_status_value(*account));
    });
}

char* core_account_sign_in(const char* username, const char* password) {
    return guarded_entry("core_account_sign_in", [&]() -> char* {
        std::shared_ptr<AccountService> account = opened_account_service();
        if (!account) {
            return error_reply(account_not_open);
        }
        auto outcome = orbisk::sign_in(account->session(), c_text_argument(username),
                                       c_text_argument(password));
        if (!outcome) {
            return value_to_c_string(account_error_value(outcome.error()));
        }
        if (const auto* needed = std::get_if<orbisk::SecondFactorNeeded>(&*outcome)) {
            return value_to_c_string(json::Object{
                {"second_factor", json::Object{{"challenge", json::Value(needed->challenge)},
                                               {"passkeys", needed->passkeys},
                                               {"totp", needed->totp}}}});
        }
        account->set_signed_out_reason(std::nullopt);
        return value_to_c_string(signed_in_value(std::get<Session>(*outcome)));
    });
}

char* core_account_verify_code(const char* challenge, const char* code, int32_t use_backup_code,
                               int32_t remember_device) {
    return guarded_entry("core_account_verify_code", [&]() -> char* {
        std::shared_ptr<AccountService> account = opened_account_service();
        if (!account) {
            return error_reply(account_not_open);
        }
        auto session = orbisk::sign_in_second_factor(account->session(), c_text_argument(challenge),
                                                     use_backup_code != 0, c_text_argument(code),
                                                     remember_device != 0);
        if (!session) {
            return value_to_c_string(account_error_value(session.error()));
        }
        account->set_signed_out_reason(std::nullopt);
        return value_to_c_string(signed_in_value(*session));
    });
}

char* core_account_sign_out(void) {
    return guarded_entry("core_account_sign_out", [&]() -> char* {
        std::shared_ptr<AccountService> account = opened_account_service();
        if (!account) {
            return error_reply(account_not_open);
        }
        account->set_signed_out_reason(std::nullopt);
        if (auto done = account->session().sign_out(); !done) {
            return value_to_c_string(account_error_value(done.error()));
        }
        return value_to_c_string(json::Object{{"done", true}});
    });
}

char* core_cutter_plus_status(void) {
    return guarded_entry("core_cutter_plus_status", [&]() -> char* {
        std::shared_ptr<AccountService> account = opened_account_service();
        if (!account) {
            return value_to_c_string(
                json::Object{{"cutter_plus", false}, {"error", json::Value("not opened")}});
        }
        if (!account->session().current_session()) {
            return value_to_c_string(json::Object{{"cutter_plus", false}});
        }
        orbisk::ServiceResult<bool> flag = orbisk::read_cutter_plus(*account->client());
        if (!flag) {
            return value_to_c_string(
                json::Object{{"cutter_plus", false}, {"error", json::Value(flag.error().text)}});
        }
        return value_to_c_string(json::Object{{"cutter_plus", *flag}});
    });
}

}  // extern "C"
