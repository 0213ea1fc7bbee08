#include "model/sources/alert_page.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tandra {
namespace {

constexpr std::array<std::string_view, 17> alert_fragments = {
    "alert",        "sound",          "sticker",      "mediashare",  "media-share",  "media_share",
    "texttospeech", "text-to-speech", "voice",        "mixitup",     "firebot",      "sammi",
    "lumia",        "triggerfyre",    "song_request", "songrequest", "song-request",
};

// Only as whole words: "tts" inside "chatts" is no speech tool.
constexpr std::array<std::string_view, 5> alert_words = {"jukebox", "tts", "mp3", "ogg", "wav"};

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<std::string> trimmed_text(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    return trimmed.empty() ? std::nullopt : std::optional(std::string(trimmed));
}

std::optional<std::string> own_url(const Source& source) {
    const Value* url = find_property(source.props, "url");
    if (url == nullptr) {
        return std::nullopt;
    }
    if (const auto* t = value_if<ValueKind::text>(*url)) {
        return trimmed_text(t->text);
    }
    if (const auto* p = value_if<ValueKind::path>(*url)) {
        return trimmed_text(p->text);
    }
    if (const auto* u = value_if<ValueKind::url>(*url)) {
        return trimmed_text(u->text);
    }
    return std::nullopt;
}

std::optional<std::string> imported_member(const Source& source, std::string_view member) {
    const auto* imported = property_if<ValueKind::opaque>(source.props, "obs_settings");
    const json::Value* found =
        imported != nullptr && imported->value.is_object() ? imported->value.find(member) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? trimmed_text(*text) : std::nullopt;
}

bool imported_browser_source(const Source& source) {
    const auto* obs_id = property_if<ValueKind::text>(source.props, "obs_id");
    return source.type_id == "tandra.browser" && obs_id != nullptr &&
           obs_id->text == "browser_source";
}

}  // namespace

std::optional<std::string> web_page_address(const Source& source) {
    if (auto url = own_url(source)) {
        return url;
    }
    if (auto url = imported_member(source, "url")) {
        return url;
    }
    return imported_member(source, "local_file");
}

bool looks_like_alert_page(std::string_view address) {
    std::string lowered(address);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (std::string_view fragment : alert_fragments) {
        if (lowered.find(fragment) != std::string::npos) {
            return true;
        }
    }
    size_t at = 0;
    while (at < lowered.size()) {
        while (at < lowered.size() && !is_ascii_alnum(lowered[at])) {
            ++at;
        }
        const size_t start = at;
        while (at < lowered.size() && is_ascii_alnum(lowered[at])) {
            ++at;
        }
        const std::string_view word = std::string_view(lowered).substr(start, at - start);
        if (!word.empty() && std::ranges::find(alert_words, word) != alert_words.end()) {
            return true;
        }
    }
    return false;
}

WebPageEntry web_page_entry(const Source& source) {
    const std::optional<std::string> address = web_page_address(source);
    return WebPageEntry{source.name, source.id, address && looks_like_alert_page(*address)};
}

bool obs_browser_without_audio(const Source& source) {
    return imported_browser_source(source) && !source.audio;
}

std::optional<MonitoredWebPage> monitored_web_page(const Source& source) {
    if (!imported_browser_source(source) || !source.audio ||
        source.audio->monitor != Monitor::monitor_and_output) {
        return std::nullopt;
    }
    return web_page_entry(source);
}

void sort_monitored_web_pages(std::vector<MonitoredWebPage>& pages) {
    std::ranges::stable_sort(pages, {},
                             [](const MonitoredWebPage& page) { return page.name.text(); });
}

}  // namespace tandra
