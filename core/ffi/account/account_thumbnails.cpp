#include "ffi/account/account_thumbnails.h"

#include <algorithm>
#include <utility>

namespace tandra {
namespace {

quillet::ServiceSession upload_session(AccountService& account, const Session& session) {
    const int64_t left = session.expires_at - account.session().wall_seconds();
    return quillet::ServiceSession{session.access_token,
                                   std::chrono::seconds(std::max<int64_t>(0, left))};
}

}  // namespace

std::shared_ptr<const quillet::ThumbnailService> account_thumbnail_service(
    std::shared_ptr<AccountService> account) {
    auto service = std::make_shared<quillet::ThumbnailService>();
    const orbisk::HttpsServiceOptions& transport = account->transport();
    service->api_base = transport.api_base;
    service->trust_file = transport.trust_file;
    service->resolve = transport.resolve;
    service->time_limit = transport.time_limit;
    service->session = [account](std::chrono::seconds margin)
        -> std::expected<quillet::ServiceSession, std::string> {
        auto fresh = account->session().ensure_fresh_session(margin.count());
        if (!fresh) {
            return std::unexpected(orbisk::session_error_display(fresh.error()));
        }
        return upload_session(*account, *fresh);
    };
    service->refresh = [account]() -> std::expected<quillet::ServiceSession, std::string> {
        std::optional<Session> current = account->session().current_session();
        if (!current) {
            return std::unexpected(std::string("signed out: not signed in"));
        }
        auto renewed = account->session().force_refresh(*current, "thumbnail upload");
        if (!renewed) {
            return std::unexpected(orbisk::session_error_display(renewed.error()));
        }
        return upload_session(*account, *renewed);
    };
    return service;
}

std::shared_ptr<const quillet::ThumbnailService> signed_in_thumbnail_service() {
    std::shared_ptr<AccountService> account = opened_account_service();
    if (!account || !account->session().current_session()) {
        return nullptr;
    }
    return account_thumbnail_service(std::move(account));
}

}  // namespace tandra
