#include "connect/client.h"

#include <openssl/crypto.h>

#include "connect/session.h"
#include "connect/sign_in.h"

namespace tandra::connect {

ConnectClient::ConnectClient(std::string base, SecretStore& store, UploadLedger ledger,
                             HttpSend send)
    : base_(std::move(base)),
      store_(store),
      ledger_(std::move(ledger)),
      send_(std::move(send)),
      transport_(connect_transport(base_, store_, send_)) {}

ServiceResult<std::unique_ptr<ConnectClient>> new_connect_client(std::string_view address,
                                                                 SecretStore& store,
                                                                 UploadLedger ledger,
                                                                 HttpSend send) {
    std::string base = TRY(connect_base_address(address));
    return std::make_unique<ConnectClient>(std::move(base), store, std::move(ledger),
                                           std::move(send));
}

ServiceResult<json::Value> connect_request(ConnectClient& client, std::string_view method,
                                           std::string_view path, std::optional<json::Value> body,
                                           bool authorize) {
    return service_request(client.store(), client.transport(), method, path, std::move(body),
                           authorize);
}

ServiceResult<json::Value> verify_sign_in(ConnectClient& client, std::string_view email,
                                          std::string_view code) {
    ServiceResult<json::Value> answer =
        verify_sign_in(client.store(), client.transport(), email, code);
    if (answer) {
        client.prepared().clear();
    }
    return answer;
}

ServiceResult<json::Value> sign_out(ConnectClient& client) {
    ServiceResult<json::Value> answer = sign_out(client.store(), client.transport());
    // The prepared files go with the session: kept only when forgetting it failed.
    Result<std::optional<std::string>> left = client.store().get(session_entry);
    if (left && !left->has_value()) {
        client.prepared().clear();
    } else if (left) {
        OPENSSL_cleanse((*left)->data(), (*left)->size());
    }
    return answer;
}

std::optional<std::string> signed_in_account(ConnectClient& client) {
    ServiceResult<ConnectSession> session = load_session(client.store());
    if (!session) {
        return std::nullopt;
    }
    OPENSSL_cleanse(session->token.data(), session->token.size());
    return std::move(session->account);
}

void discard_prepared(ConnectClient& client, std::string_view prepared_id) {
    if (const auto found = client.prepared().find(std::string(prepared_id));
        found != client.prepared().end()) {
        client.prepared().erase(found);
    }
}

HttpPost authorized_request(const ConnectClient& client, std::string_view method,
                            std::string_view path, std::string_view token) {
    HttpPost request = connect_http_request(
        client.base(), ServiceCall{std::string(method), std::string(path), std::nullopt,
                                   "Bearer " + std::string(token)});
    request.method = std::string(method);
    return request;
}

}  // namespace tandra::connect
