#pragma once
// The streaming service's client over HTTPS (libcurl): every call carries the signed-in
// session's bearer token, a JSON body is sent as JSON, the answer's JSON body is read whatever
// the status, and an answer 401 is asked once more with the session read afresh (or, with a
// session keeper, waited on, refreshed or handed back as the keeper decides). The account's
// user id is asked once per sign-in and kept. Failures are handed to the caller, never logged
// here (a poll that fails is not reported), and their texts name the service's host but never a
// path or a token; the one line it writes, after a second 401, names the method and the path's
// length.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "secrets/secret_store.h"
#include "services/orbisk/session_client.h"
#include "services/orbisk/session_keeper.h"
#include "services/orbisk/streaming_service.h"

namespace tandra::orbisk {

struct HttpsServiceOptions {
    std::string api_base;  // "https://host[:port][/prefix]"; paths are appended to it
    // Reads the signed-in session (none when signed out); asked before every call.
    std::function<std::optional<Session>()> session{};
    std::string trust_file{};             // certificates trusted in place of the system's
    std::vector<std::string> resolve{};   // "host:port:address" name answers, for tests
    std::chrono::seconds time_limit{30};  // one call, start to end
    std::string user_agent{};
    // The signed-in session's keeper: when set, it gives the session (in place of `session`),
    // refreshed first when its token is close to its end, and decides what follows a 401.
    std::shared_ptr<SessionKeeper> keeper{};
};

// A POST of `body` as compact JSON to the API base + `path` without a session ("Content-Type:
// application/json", then `headers` in order): the answer whatever its status (a body that is
// not JSON, or over 10 MiB, is null), or the transport's failure text naming only the host.
std::expected<ServiceAnswer, std::string> post_service_json(const HttpsServiceOptions& options,
                                                            std::string_view path,
                                                            const json::Value& body,
                                                            const HeaderList& headers);

// The session kept in `store`'s entry "session"; none when there is none or it can't be read.
std::function<std::optional<Session>()> session_in_store(std::shared_ptr<SecretStore> store);

// "host" or "host:port" of an address, for log lines; "?" when it names none.
std::string address_host(std::string_view address);

class HttpsServiceClient final : public StreamingService {
  public:
    explicit HttpsServiceClient(HttpsServiceOptions options);

    ServiceResult<ServiceAnswer> call_service_api(std::string_view method, std::string_view path,
                                                  std::optional<json::Value> body) override;
    ServiceResult<std::string> account_user_id() override;
    std::optional<Session> current_session() override;
    std::string api_base() const override { return options_.api_base; }
    ServiceResult<void> follow_events(std::string_view path, const EventStreamLimits& limits,
                                      const std::function<void(const ServiceEvent&)>& on_event,
                                      const std::atomic<bool>& stop) override;

  private:
    ServiceResult<ServiceAnswer> call_with_keeper(std::string_view method, std::string_view path,
                                                  const std::optional<std::string>& body);
    ServiceResult<ServiceAnswer> send_once(std::string_view method, std::string_view path,
                                           const std::optional<std::string>& body,
                                           const std::string& token);

    HttpsServiceOptions options_;
    std::mutex id_lock_;  // "account id": the user id and the sign-in it belongs to
    std::optional<std::string> user_id_;
    std::string id_owner_;
};

// The service's session client under `api_base` (trailing "/" removed): its session restored
// from `store`'s entry "session", kept and refreshed there (see SessionClient), trusting the
// system's certificate authorities.
std::shared_ptr<StreamingService> service_session_new(std::string api_base,
                                                      std::shared_ptr<SecretStore> store);

}  // namespace tandra::orbisk
