#include "connect/actions/connect_actions.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "connect/account_calls.h"
#include "connect/actions/prepare_action.h"
#include "connect/connect_client.h"
#include "connect/session.h"
#include "connect/sign_in.h"
#include "connect/submission_upload.h"
#include "secrets/process_secret_store.h"

namespace tandra {
namespace {

std::string text_argument(const json::Value& request, std::string_view name) {
    const json::Value* found = request.is_object() ? request.find(name) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

// An id the service handed out, sent back as it came: a text, or a whole number written in
// decimal (the service numbers some records, and the dialog passes their ids on unchanged).
std::string id_argument(const json::Value& request, std::string_view name) {
    const json::Value* found = request.is_object() ? request.find(name) : nullptr;
    if (found == nullptr) {
        return {};
    }
    if (const auto* number = std::get_if<uint64_t>(&found->data)) {
        return std::to_string(*number);
    }
    if (const auto* number = std::get_if<int64_t>(&found->data)) {
        return std::to_string(*number);
    }
    const std::string* text = found->if_string();
    return text != nullptr ? *text : std::string();
}

// The texts of the "tags" array; other elements are left out.
std::vector<std::string> tags_argument(const json::Value& request) {
    std::vector<std::string> tags;
    const json::Value* found = request.is_object() ? request.find("tags") : nullptr;
    if (const json::Array* list = found != nullptr ? found->if_array() : nullptr) {
        for (const json::Value& tag : *list) {
            if (const std::string* text = tag.if_string()) {
                tags.push_back(*text);
            }
        }
    }
    return tags;
}

std::optional<bool> beta_argument(const json::Value& request) {
    const json::Value* found = request.is_object() ? request.find("beta") : nullptr;
    const bool* flag = found != nullptr ? found->if_bool() : nullptr;
    return flag != nullptr ? std::optional(*flag) : std::nullopt;
}

json::Value failure_answer(const connect::ServiceError& error) {
    json::Object answer;
    answer.emplace("error", error.message);
    answer.emplace("error_kind", std::string(error.code));
    answer.emplace("report", error.details.value_or(json::Value()));
    return json::Value(std::move(answer));
}

json::Value ok_answer() {
    json::Object answer;
    answer.emplace("ok", true);
    return json::Value(std::move(answer));
}

}  // namespace

std::mutex& connect_lock() {
    static std::mutex lock;  // "Connect"
    return lock;
}

json::Value run_connect_action(connect::ConnectClient& client, const json::Value& request) {
    using namespace connect;
    const std::string op = text_argument(request, "op");
    const auto text = [&request](std::string_view name) { return text_argument(request, name); };
    ServiceResult<json::Value> answer;
    if (op == "sign_in") {
        answer = sign_in(client.store(), client.transport(), text("email"));
    } else if (op == "verify") {
        answer = verify_sign_in(client, text("email"), text("code"));
    } else if (op == "status") {
        answer = session_status(client.store());
    } else if (op == "sign_out") {
        answer = sign_out(client);
    } else if (op == "fingerprint") {
        answer = developer_key_info(client.store());
    } else if (op == "discard") {
        discard_prepared(client, text("prepared"));
        answer = ok_answer();
    } else if (op == "me") {
        answer = get_profile(client);
    } else if (op == "profile") {
        answer = update_profile(client, text("display_name"), text("website"), text("about"));
    } else if (op == "profile_art") {
        answer = upload_profile_art(client, text("kind"), std::filesystem::path(text("path")));
    } else if (op == "remove_profile_art") {
        answer = remove_profile_art(client, text("kind"));
    } else if (op == "agreement") {
        answer = get_agreement(client);
    } else if (op == "accept_agreement") {
        answer = accept_agreement(client, text("version"));
    } else if (op == "submissions") {
        answer = get_submissions(client);
    } else if (op == "listings") {
        answer = get_listings(client);
        if (answer) {
            answer = with_current_listings(std::move(*answer));
        }
    } else if (op == "prepare") {
        answer = run_prepare_action(client, request);
    } else if (op == "edit_listing") {
        answer = edit_listing(client, id_argument(request, "item_id"), text("summary"), text("description"),
                              tags_argument(request));
    } else if (op == "remove_listing") {
        answer = remove_listing(client, id_argument(request, "item_id"), text("reason"));
    } else if (op == "cancel_listing_request") {
        answer = cancel_listing_request(client, id_argument(request, "id"));
    } else if (op == "submission_details") {
        answer = update_submission_details(client, text("id"), text("summary"),
                                           text("description"), tags_argument(request),
                                           beta_argument(request));
    } else if (op == "withdraw") {
        answer = withdraw_submission(client, text("id"));
    } else if (op == "submission") {
        answer = get_submission_request(client.store(), client.transport(), text("id"));
    } else if (op == "submit") {
        answer = submit_prepared(client, text("prepared"));
    } else {
        answer = std::unexpected(service_error("That Connect action isn't available.", "request"));
    }
    return answer ? std::move(*answer) : failure_answer(answer.error());
}

json::Value connect_action(const json::Value& request, const std::filesystem::path& ledger_file) {
    std::lock_guard hold(connect_lock());
    // A failed creation leaves no client; the next action tries again.
    static std::unique_ptr<connect::ConnectClient> client;
    if (!client) {
        const char* kind = std::getenv("TANDRA_ACCOUNT_STORE");
        const bool in_memory = kind != nullptr && std::string_view(kind) == "memory";
        auto made = connect::new_connect_client(
            connect_service_address, secret_store(),
            in_memory ? connect::UploadLedger::in_memory() : connect::UploadLedger(ledger_file));
        if (!made) {
            return failure_answer(made.error());
        }
        client = std::move(*made);
    }
    return run_connect_action(*client, request);
}

}  // namespace tandra
