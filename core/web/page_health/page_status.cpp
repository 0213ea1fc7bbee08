#include "web/page_health/page_status.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace tandra::web {

namespace {

// The load state of a slot that could not be made: failed by the engine with the slot's words.
NavState failed_slot_nav(const FailedPageSlot& slot) {
    NavState nav;
    nav.state = NavStateKind::failed;
    nav.trying = false;
    nav.reason = LoadFailure{FailureKind::engine, 0, slot.message};
    nav.url = slot.address.value_or(std::string());
    return nav;
}

const NavState& nav_of(const PageLook& page, NavState& made) {
    if (const auto* live = std::get_if<LivePageLook>(&page)) {
        return live->nav;
    }
    made = failed_slot_nav(std::get<FailedPageSlot>(page));
    return made;
}

bool failed_with_reason(const NavState& nav) {
    return nav.state == NavStateKind::failed && nav.reason.has_value();
}

json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

}  // namespace

json::Value page_status_json(const PageLook& page) {
    NavState made;
    const NavState& nav = nav_of(page, made);
    static constexpr std::array<std::string_view, 3> states{"loading", "ok", "failed"};
    const bool failed = failed_with_reason(nav);
    const bool http = failed && nav.reason->kind == FailureKind::http_error;
    json::Value url;
    if (const auto* slot = std::get_if<FailedPageSlot>(&page)) {
        url = text_or_null(slot->address);
    } else {
        url = json::Value(nav.url);
    }
    return json::Object{
        {"attempts", uint64_t{nav.attempts}},
        {"can_reload", std::holds_alternative<LivePageLook>(page)},
        {"code", failed ? json::Value(std::string(failure_key(*nav.reason))) : json::Value()},
        {"http_status", http ? json::Value(uint64_t{nav.reason->http_status}) : json::Value()},
        {"message", failed ? text_or_null(page_failure_message(nav)) : json::Value()},
        {"retry_at_ms", nav.retry_at_ms ? json::Value(*nav.retry_at_ms) : json::Value()},
        {"status", std::string(states[static_cast<size_t>(nav.state)])},
        {"url", std::move(url)}};
}

json::Value page_status_full_json(const PageLook& page, NavClock::time_point now) {
    json::Value status = page_status_json(page);
    NavState made;
    const NavState& nav = nav_of(page, made);
    json::Object* members = status.if_object();
    const std::optional<std::string> reason =
        failed_with_reason(nav) ? page_failure_message(nav) : std::nullopt;
    members->insert_or_assign("reason", text_or_null(reason));
    members->insert_or_assign(
        "message",
        reason ? text_or_null(page_failure_message_with_retry(nav, now)) : json::Value());
    json::Value retry_in;
    if (nav.retry_deadline) {
        const auto left = std::max(NavClock::duration::zero(), *nav.retry_deadline - now);
        retry_in = json::Value(
            uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    }
    members->insert_or_assign("retry_in_ms", std::move(retry_in));
    const auto* live = std::get_if<LivePageLook>(&page);
    members->insert_or_assign("media_asked", live != nullptr && live->media_asked);
    members->insert_or_assign("local_apps_asked", live != nullptr && live->local_apps_asked);
    members->insert_or_assign("codecs_hint",
                              live != nullptr ? text_or_null(live->codecs_hint) : json::Value());
    return status;
}

}  // namespace tandra::web
