#include "connect/actions/connect_actions.h"

#include <mutex>
#include <optional>
#include <string>

#include "connect/connect_client.h"
#include "connect/session.h"
#include "connect/sign_in.h"
#include "secrets/process_secret_store.h"

namespace tandra {
namespace {

std::string text_argument(const json::Value& request, std::string_view name) {
    const json::Value* found = request.is_object() ? request.find(name) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

json::Value failure_answer(const connect::ServiceError& error) {
    json::Object answer;
    answer.emplace("error", error.message);
    answer.emplace("error_kind", std::string(error.code));
    answer.emplace("report", error.details.value_or(json::Value()));
    return json::Value(std::move(answer));
}

}  // namespace

std::mutex& connect_lock() {
    static std::mutex lock;  // "Connect"
    return lock;
}

json::Value run_connect_action(const ConnectParts& parts, const json::Value& request) {
    const std::string op = text_argument(request, "op");
    connect::ServiceResult<json::Value> answer;
    if (op == "sign_in") {
        answer = connect::sign_in(parts.store, parts.send, text_argument(request, "email"));
    } else if (op == "verify") {
        std::string code = text_argument(request, "code");
        answer =
            connect::verify_sign_in(parts.store, parts.send, text_argument(request, "email"), code);
    } else if (op == "status") {
        answer = connect::session_status(parts.store);
    } else if (op == "sign_out") {
        answer = connect::sign_out(parts.store, parts.send);
    } else if (op == "fingerprint") {
        answer = connect::developer_key_info(parts.store);
    } else {
        answer = std::unexpected(
            connect::service_error("That Connect action isn't available.", "request"));
    }
    return answer ? std::move(*answer) : failure_answer(answer.error());
}

json::Value connect_action(const json::Value& request) {
    std::lock_guard hold(connect_lock());
    static const connect::ServiceResult<std::string> base =
        connect::connect_base_address(connect_service_address);
    if (!base) {
        return failure_answer(base.error());
    }
    SecretStore& store = secret_store();
    return run_connect_action({store, connect::connect_transport(*base, store)}, request);
}

}  // namespace tandra
