#include "web/page_health/load_failures.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tandra::web {
namespace {

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) {
        return {};
    }
    const size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

std::string without_full_stops(std::string_view text) {
    text = trim(text);
    while (text.ends_with('.')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string_view reason_phrase(uint16_t status) {
    static constexpr std::array<std::pair<uint16_t, std::string_view>, 12> phrases{{
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {410, "Gone"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    }};
    for (const auto& [code, phrase] : phrases) {
        if (code == status) {
            return phrase;
        }
    }
    return {};
}

}  // namespace

std::optional<LoadFailure> classify_engine_error(std::string_view text) {
    const std::string_view trimmed = trim(text);
    const size_t at = trimmed.rfind("ERR_");
    const auto other = [&] {
        return LoadFailure{FailureKind::other, 0,
                           trimmed.empty() ? std::string("unknown error") : std::string(trimmed)};
    };
    if (at == std::string_view::npos) {
        return other();
    }
    const std::string_view name = trimmed.substr(at + 4);
    struct Entry {
        std::string_view name;
        FailureKind kind;
    };
    static constexpr std::array<Entry, 17> names{{
        {"CONNECTION_REFUSED", FailureKind::connection_refused},
        {"CONNECTION_FAILED", FailureKind::cannot_connect},
        {"NAME_NOT_RESOLVED", FailureKind::name_not_resolved},
        {"NAME_RESOLUTION_FAILED", FailureKind::name_not_resolved},
        {"TIMED_OUT", FailureKind::timed_out},
        {"CONNECTION_TIMED_OUT", FailureKind::timed_out},
        {"INTERNET_DISCONNECTED", FailureKind::offline},
        {"NETWORK_CHANGED", FailureKind::offline},
        {"CONNECTION_RESET", FailureKind::connection_reset},
        {"CONNECTION_CLOSED", FailureKind::connection_reset},
        {"CONNECTION_ABORTED", FailureKind::connection_reset},
        {"ADDRESS_UNREACHABLE", FailureKind::unreachable},
        {"NETWORK_ACCESS_DENIED", FailureKind::unreachable},
        {"EMPTY_RESPONSE", FailureKind::bad_response},
        {"INVALID_RESPONSE", FailureKind::bad_response},
        {"INVALID_HTTP_RESPONSE", FailureKind::bad_response},
        {"FILE_NOT_FOUND", FailureKind::file_not_found},
    }};
    if (name == "ABORTED") {
        return std::nullopt;
    }
    for (const auto& entry : names) {
        if (entry.name == name) {
            return LoadFailure{entry.kind, 0, {}};
        }
    }
    if (name.starts_with("CERT_") || name.starts_with("SSL_")) {
        return LoadFailure{FailureKind::certificate, 0, {}};
    }
    return other();
}

LoadFailure http_failure(uint32_t status) {
    return LoadFailure{FailureKind::http_error, static_cast<uint16_t>(std::min<uint32_t>(status, 999)), {}};
}

std::string_view failure_key(const LoadFailure& failure) {
    static constexpr std::array<std::string_view, 13> keys{
        "connection_refused", "cannot_connect", "name_not_resolved", "timed_out",
        "offline",            "connection_reset", "unreachable",     "certificate",
        "bad_response",       "file_not_found",   "http_error",      "other",
        "engine"};
    return keys[static_cast<size_t>(failure.kind)];
}

std::string failure_words(const LoadFailure& failure) {
    switch (failure.kind) {
        case FailureKind::connection_refused: return "connection refused";
        case FailureKind::cannot_connect: return "couldn't connect";
        case FailureKind::name_not_resolved: return "address not found";
        case FailureKind::timed_out: return "timed out";
        case FailureKind::offline: return "no internet connection";
        case FailureKind::connection_reset: return "connection reset";
        case FailureKind::unreachable: return "server unreachable";
        case FailureKind::certificate: return "certificate problem";
        case FailureKind::bad_response: return "no usable response";
        case FailureKind::file_not_found: return "file not found";
        case FailureKind::http_error: {
            const std::string_view phrase = reason_phrase(failure.http_status);
            std::string words = "HTTP " + std::to_string(failure.http_status);
            if (!phrase.empty()) {
                words += " ";
                words += phrase;
            }
            return words;
        }
        case FailureKind::other:
        case FailureKind::engine: return without_full_stops(failure.text);
    }
    return {};
}

std::string address_short_name(std::string_view address) {
    const std::string_view trimmed = trim(address);
    if (trimmed.starts_with("file://")) {
        std::string_view rest = trimmed.substr(7);
        rest = rest.substr(0, rest.find_first_of("?#"));
        std::string path;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest.substr(i).starts_with("%20")) {
                path.push_back(' ');
                i += 2;
            } else {
                path.push_back(rest[i]);
            }
        }
        size_t end = path.size();
        while (end > 0) {
            const size_t cut = path.find_last_of("/\\", end - 1);
            const size_t begin = cut == std::string::npos ? 0 : cut + 1;
            if (end > begin) {
                return path.substr(begin, end - begin);
            }
            if (cut == std::string::npos) {
                break;
            }
            end = cut;
        }
        return path;
    }
    std::string_view host = trimmed;
    if (const size_t scheme = host.find("://"); scheme != std::string_view::npos) {
        host = host.substr(scheme + 3);
    }
    host = host.substr(0, host.find_first_of("/?#"));
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) {
        host = host.substr(at + 1);
    }
    return host.empty() ? std::string(trimmed) : std::string(host);
}

NavState nav_at_open(std::string url) {
    NavState nav;
    nav.url = std::move(url);
    return nav;
}

void nav_record_failure(NavState& nav, NavClock::time_point now, uint64_t wall_ms,
                        LoadFailure failure, std::string_view reported_url) {
    const bool new_round = nav.state != NavStateKind::failed || nav.trying;
    nav.reason = std::move(failure);
    if (!trim(reported_url).empty()) {
        nav.url = std::string(reported_url);
    }
    if (!new_round) {
        return;
    }
    nav.trying = false;
    nav.state = NavStateKind::failed;
    const uint32_t before = nav.attempts;
    if (nav.attempts < std::numeric_limits<uint32_t>::max()) {
        ++nav.attempts;
    }
    static constexpr std::array<int, 4> delays{2, 5, 10, 30};
    const std::chrono::seconds delay(delays[std::min<uint32_t>(before, 3)]);
    nav.retry_deadline = now + delay;
    nav.retry_at_ms = wall_ms + static_cast<uint64_t>(std::chrono::milliseconds(delay).count());
}

void nav_record_success(NavState& nav) {
    nav.trying = false;
    nav.state = NavStateKind::ok;
    nav.reason.reset();
    nav.attempts = 0;
    nav.retry_deadline.reset();
    nav.retry_at_ms.reset();
}

bool take_reload_due(NavState& nav, NavClock::time_point now) {
    if (nav.state != NavStateKind::failed || nav.trying || !nav.retry_deadline ||
        now < *nav.retry_deadline) {
        return false;
    }
    nav.trying = true;
    return true;
}

std::optional<std::string> page_failure_message(const NavState& nav) {
    if (!nav.reason || nav.state != NavStateKind::failed) {
        return std::nullopt;
    }
    const std::string name = address_short_name(nav.url);
    const std::string words = failure_words(*nav.reason);
    switch (nav.reason->kind) {
        case FailureKind::file_not_found: return "Can't open " + name + " (file not found)";
        case FailureKind::http_error: return name + " answered with an error (" + words + ")";
        case FailureKind::engine: return words;
        default:
            return (nav.url.starts_with("file://") ? "Can't open " : "Can't reach ") + name + " (" +
                   words + ")";
    }
}

std::optional<std::string> page_failure_message_with_retry(const NavState& nav,
                                                           NavClock::time_point now) {
    auto message = page_failure_message(nav);
    if (!message || nav.reason->kind == FailureKind::engine) {
        return message;
    }
    std::optional<NavClock::duration> left;
    if (!nav.reload_requested && nav.retry_deadline) {
        left = std::max(NavClock::duration::zero(), *nav.retry_deadline - now);
    }
    if (left && *left >= std::chrono::seconds(1)) {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(*left).count();
        *message += ". Retrying in " + std::to_string(seconds) + "\u00A0s\u2026";
    } else {
        *message += ". Retrying\u2026";
    }
    return message;
}

}  // namespace tandra::web
