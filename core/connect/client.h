#pragma once
// The process's one publishing client: the service's base address, the secret store holding the
// session and the developer key, the upload notes, the HTTP sending every call goes through, and
// the files checked and prepared for submission, by prepared id.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "connect/connect_client.h"
#include "connect/gallery.h"
#include "connect/private_folder.h"
#include "connect/service_error.h"
#include "connect/upload_ledger.h"
#include "secrets/secret_store.h"
#include "json/value.h"

namespace tandra::connect {

// A file checked for the gallery and re-signed, ready to be sent.
struct PreparedSubmission {
    std::string account;  // the developer account it was checked under
    std::string sha256;   // the checks report's digest of the signed file, lower-case hex
    std::filesystem::path signed_file;
    std::string category;
    std::string version;  // the checks report's version, or empty
    std::string notes;    // the release notes
    std::optional<std::string> listed_id;
    std::string public_key;  // the developer key it was signed with, lower-case hex
    json::Value report{};    // the checks report it passed
    PrivateFolder folder{};  // holds the copies; removed when the entry goes
};

class ConnectClient {
  public:
    // `base` checked already (`connect_base_address`).
    ConnectClient(std::string base, SecretStore& store, UploadLedger ledger,
                  HttpSend send = http_post);
    ConnectClient(const ConnectClient&) = delete;
    ConnectClient& operator=(const ConnectClient&) = delete;

    const std::string& base() const { return base_; }
    SecretStore& store() const { return store_; }
    const UploadLedger& ledger() const { return ledger_; }
    // One whole request as built by the caller; its answer is read with `read_connect_response`.
    Result<HttpReply> send(const HttpPost& request) const { return send_(request); }
    // JSON calls below the base address.
    const ServiceTransport& transport() const { return transport_; }
    std::unordered_map<std::string, PreparedSubmission>& prepared() { return prepared_; }

  private:
    std::string base_;
    SecretStore& store_;
    UploadLedger ledger_;
    HttpSend send_;
    ServiceTransport transport_;
    std::unordered_map<std::string, PreparedSubmission> prepared_;
};

// "The Connect address isn't valid." or "Connect needs a secure HTTPS address." (code "address").
ServiceResult<std::unique_ptr<ConnectClient>> new_connect_client(std::string_view address,
                                                                 SecretStore& store,
                                                                 UploadLedger ledger,
                                                                 HttpSend send = http_post);

// One JSON call; with `authorize` the stored session is needed and its token sent.
ServiceResult<json::Value> connect_request(ConnectClient& client, std::string_view method,
                                           std::string_view path, std::optional<json::Value> body,
                                           bool authorize);

// Signing in and out through the client: a verified code or a sign-out also forgets every
// prepared submission.
ServiceResult<json::Value> verify_sign_in(ConnectClient& client, std::string_view email,
                                          std::string_view code);
ServiceResult<json::Value> sign_out(ConnectClient& client);

// The signed-in account's id; nothing when no session can be read.
std::optional<std::string> signed_in_account(ConnectClient& client);

void discard_prepared(ConnectClient& client, std::string_view prepared_id);

// The base request of a call the caller sends itself: the address, the client's settings and
// "Authorization: Bearer <token>".
HttpPost authorized_request(const ConnectClient& client, std::string_view method,
                            std::string_view path, std::string_view token);

}  // namespace tandra::connect
