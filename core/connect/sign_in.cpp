#include "connect/sign_in.h"

#include <openssl/crypto.h>

#include <string>

#include "connect/session.h"
#include "json/write.h"

namespace tandra::connect {
namespace {

json::Value signed_in(bool in) {
    json::Object answer;
    answer.emplace("signed_in", in);
    return json::Value(std::move(answer));
}

const std::string* non_empty_text(const json::Value& object, std::string_view name) {
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr && !text->empty() ? text : nullptr;
}

}  // namespace

ServiceResult<json::Value> sign_in(SecretStore& store, const ServiceTransport& send,
                                   std::string_view email) {
    json::Object body;
    body.emplace("email", email);
    return service_request(store, send, "POST", "/dev/sign-in", json::Value(std::move(body)),
                           false);
}

ServiceResult<json::Value> verify_sign_in(SecretStore& store, const ServiceTransport& send,
                                          std::string_view email, std::string_view code) {
    json::Object body;
    body.emplace("email", email);
    body.emplace("code", code);
    ServiceResult<json::Value> answer =
        service_request(store, send, "POST", "/dev/verify", json::Value(std::move(body)), false);
    if (!answer) {
        return answer;
    }
    const std::string* token = non_empty_text(*answer, "token");
    if (token == nullptr) {
        return std::unexpected(
            service_error("Connect didn't return a sign-in. Request a new code.", "response"));
    }
    const json::Value* account = answer->find("account");
    const std::string* id = account != nullptr ? non_empty_text(*account, "id") : nullptr;
    if (id == nullptr) {
        return std::unexpected(
            service_error("Connect didn't return your developer account.", "response"));
    }
    // "token" then "account", compact: written member by member, as an object would sort them
    // the other way round.
    std::string record = "{\"token\":";
    json::append_string(record, *token);
    record += ",\"account\":";
    json::append_string(record, *id);
    record += '}';
    const Result<void> stored = store.set(session_entry, record);
    OPENSSL_cleanse(record.data(), record.size());
    if (json::Value* held = answer->if_object() ? &answer->if_object()->at("token") : nullptr) {
        if (std::string* text = std::get_if<std::string>(&held->data)) {
            OPENSSL_cleanse(text->data(), text->size());
        }
    }
    if (!stored) {
        return std::unexpected(store_failure_to_service_error(stored.error()));
    }
    json::Object result;
    result.emplace("account", *account);
    result.emplace("signed_in", true);
    return json::Value(std::move(result));
}

ServiceResult<json::Value> session_status(SecretStore& store) {
    Result<std::optional<std::string>> entry = store.get(session_entry);
    if (!entry) {
        return std::unexpected(store_failure_to_service_error(entry.error()));
    }
    const bool stored = entry->has_value();
    if (stored) {
        OPENSSL_cleanse((*entry)->data(), (*entry)->size());
    }
    return signed_in(stored);
}

ServiceResult<json::Value> sign_out(SecretStore& store, const ServiceTransport& send) {
    ServiceResult<json::Value> told =
        service_request(store, send, "POST", "/dev/sign-out", std::nullopt, true);
    if (Result<void> forgotten = store.remove(session_entry); !forgotten) {
        return std::unexpected(store_failure_to_service_error(forgotten.error()));
    }
    if (!told) {
        return std::unexpected(told.error());
    }
    return signed_in(false);
}

}  // namespace tandra::connect
