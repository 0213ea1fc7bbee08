#pragma once
// The streaming-service account: one per process, opened by the first caller under its API
// address (later addresses are ignored) and never closed. It holds the session client, the
// service client every call of the service goes through (also put in the service holder), why
// the credential store could not be used (the session is then kept for this run only), and the
// reason the keeper stored when a background refresh found the session signed out.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "secrets/account_store.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/session_client.h"

namespace tandra {

class AccountService {
  public:
    AccountService(std::shared_ptr<orbisk::SessionClient> session,
                   std::shared_ptr<orbisk::StreamingService> client,
                   std::optional<std::string> store_error,
                   orbisk::HttpsServiceOptions transport = {});

    orbisk::SessionClient& session() { return *session_; }
    const std::shared_ptr<orbisk::StreamingService>& client() const { return client_; }
    const std::optional<std::string>& store_error() const { return store_error_; }
    // How the service is reached (without the session).
    const orbisk::HttpsServiceOptions& transport() const { return transport_; }

    std::optional<std::string> signed_out_reason();
    void set_signed_out_reason(std::optional<std::string> reason);

  private:
    std::shared_ptr<orbisk::SessionClient> session_;
    std::shared_ptr<orbisk::StreamingService> client_;
    std::optional<std::string> store_error_;
    orbisk::HttpsServiceOptions transport_;
    std::mutex reason_lock_;  // "reason"
    std::optional<std::string> reason_;
};

// How the service is reached: the address, the user agent and the time limit of one call, and
// with the test hooks on, their road to the stand-in.
orbisk::HttpsServiceOptions account_transport(const std::string& api_base);

// The account over `store` (its failure, when it fell back to memory, kept as the store error).
std::shared_ptr<AccountService> make_account_service(const orbisk::HttpsServiceOptions& transport,
                                                     std::shared_ptr<SecretStore> store,
                                                     std::optional<std::string> store_error,
                                                     orbisk::SessionClock clock = orbisk::real_session_clock());

// The process's account, opened by the first call under `api_base` (null, empty or not UTF-8:
// the service's own address) over the account's store for that address; its service client goes
// into the service holder, and the keeper starts on the open cores' workers. Later calls answer
// the same account.
std::shared_ptr<AccountService> open_account_service(const char* api_base);
// None until the account is opened.
std::shared_ptr<AccountService> opened_account_service();

// For tests, before the account is opened: changes how the service is reached (a test's own
// authority and name answers).
void adjust_account_transport_for_tests(std::function<void(orbisk::HttpsServiceOptions&)> adjust);

// {"restoring","signed_in","signed_out_at","signed_out_reason","store_error","username"}.
json::Value account_status_value(AccountService& account);
// What the user can do when the desktop keyring failed, with its own reason (a leading "the
// credential store failed: " left out).
std::string explain_credential_store_error(std::string_view failure);
// {"error": the failure's text (for the store, what the user can do), "kind": "rejected",
// "signed_out", "network" or "storage"}.
json::Value account_error_value(const orbisk::SessionError& error);

}  // namespace tandra
