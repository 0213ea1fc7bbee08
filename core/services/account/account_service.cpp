#include "services/account/account_service.h"

#include <utility>

#include "base/test_hook_road.h"
#include "services/account/account_keeper.h"
#include "services/requests/service_holder.h"
#include "services/start/streaming_service_start.h"

namespace tandra {
namespace {

struct ProcessAccount {
    std::once_flag opened;
    std::mutex lock;  // "account"
    std::shared_ptr<AccountService> account;
    std::function<void(orbisk::HttpsServiceOptions&)> adjust;
};

ProcessAccount& process_account() {
    static ProcessAccount* const account = new ProcessAccount();  // threads use it to the end
    return *account;
}

std::string_view kind_name(orbisk::SessionError::Kind kind) {
    switch (kind) {
        case orbisk::SessionError::Kind::refused:
            return "rejected";
        case orbisk::SessionError::Kind::signed_out:
            return "signed_out";
        case orbisk::SessionError::Kind::unreachable:
            return "network";
        case orbisk::SessionError::Kind::store:
            return "storage";
    }
    return "network";
}

json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

}  // namespace

AccountService::AccountService(std::shared_ptr<orbisk::SessionClient> session,
                               std::shared_ptr<orbisk::StreamingService> client,
                               std::optional<std::string> store_error,
                               orbisk::HttpsServiceOptions transport)
    : session_(std::move(session)),
      client_(std::move(client)),
      store_error_(std::move(store_error)),
      transport_(std::move(transport)) {}

std::optional<std::string> AccountService::signed_out_reason() {
    std::lock_guard hold(reason_lock_);
    return reason_;
}

void AccountService::set_signed_out_reason(std::optional<std::string> reason) {
    std::lock_guard hold(reason_lock_);
    reason_ = std::move(reason);
}

orbisk::HttpsServiceOptions account_transport(const std::string& api_base) {
    orbisk::HttpsServiceOptions options;
    options.api_base = api_base;
    while (options.api_base.ends_with('/')) {
        options.api_base.pop_back();
    }
    options.time_limit = std::chrono::seconds(25);
    options.user_agent = "TandraStudio/0.1.0";
    // A test run of the program reaches the service's stand-in the way its chat clients reach
    // theirs.
    if (std::optional<TestHookRoad> road = test_hook_road()) {
        options.trust_file = std::move(road->ca_file);
        options.resolve = std::move(road->resolve);
    }
    return options;
}

std::shared_ptr<AccountService> make_account_service(const orbisk::HttpsServiceOptions& transport,
                                                     std::shared_ptr<SecretStore> store,
                                                     std::optional<std::string> store_error,
                                                     orbisk::SessionClock clock) {
    orbisk::SessionlessPost post = [transport](std::string_view path, const json::Value& body,
                                               const orbisk::HeaderList& headers) {
        return orbisk::post_service_json(transport, path, body, headers);
    };
    auto session =
        std::make_shared<orbisk::SessionClient>(std::move(post), std::move(store), std::move(clock));
    orbisk::HttpsServiceOptions options = transport;
    options.keeper = session;
    auto client = std::make_shared<orbisk::HttpsServiceClient>(std::move(options));
    return std::make_shared<AccountService>(std::move(session), std::move(client),
                                            std::move(store_error), transport);
}

std::shared_ptr<AccountService> open_account_service(const char* api_base) {
    ProcessAccount& process = process_account();
    std::call_once(process.opened, [&] {
        const std::string base = service_api_base(api_base);
        orbisk::HttpsServiceOptions transport = account_transport(base);
        if (process.adjust) {
            process.adjust(transport);
        }
        AccountStore& chosen = account_session_store(base);
        // The process's account store lasts as long as the process: the account borrows it.
        std::shared_ptr<SecretStore> store(chosen.store.get(), [](SecretStore*) {});
        std::shared_ptr<AccountService> account =
            make_account_service(transport, std::move(store), chosen.error);
        // Going live, the stream information and the follower reach the service through it.
        start_streaming_service(base, service_holder(),
                                [client = account->client()](const std::string&) { return client; });
        {
            std::lock_guard hold(process.lock);
            process.account = account;
        }
        keep_account(account);
    });
    return opened_account_service();
}

std::shared_ptr<AccountService> opened_account_service() {
    ProcessAccount& process = process_account();
    std::lock_guard hold(process.lock);
    return process.account;
}

void adjust_account_transport_for_tests(std::function<void(orbisk::HttpsServiceOptions&)> adjust) {
    process_account().adjust = std::move(adjust);
}

json::Value account_status_value(AccountService& account) {
    orbisk::SessionClient& session = account.session();
    const std::optional<Session> current = session.current_session();
    const std::optional<orbisk::EndedSession> ended = session.ended();
    std::optional<std::string> reason = ended ? std::optional(ended->reason) : account.signed_out_reason();
    return json::Object{
        {"restoring", session.restore_pending()},
        {"signed_in", current.has_value()},
        {"signed_out_at", ended ? json::Value(ended->at) : json::Value()},
        {"signed_out_reason", text_or_null(reason)},
        {"store_error", text_or_null(account.store_error())},
        {"username", current ? json::Value(current->username) : json::Value()}};
}

std::string explain_credential_store_error(std::string_view failure) {
    constexpr std::string_view said = "the credential store failed: ";
    if (failure.starts_with(said)) {
        failure.remove_prefix(said.size());
    }
    return "The desktop keyring couldn't keep your Orbisk sign-in (" + std::string(failure) +
           "). Unlock the keyring, or start one (GNOME Keyring or KWallet), then sign in again.";
}

json::Value account_error_value(const orbisk::SessionError& error) {
    const std::string text = error.kind == orbisk::SessionError::Kind::store
                                 ? explain_credential_store_error(error.text)
                                 : orbisk::session_error_display(error);
    return json::Object{{"error", text}, {"kind", kind_name(error.kind)}};
}

}  // namespace tandra
