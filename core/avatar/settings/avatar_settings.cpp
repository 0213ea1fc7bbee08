#include "avatar/settings/avatar_settings.h"

#include <system_error>
#include <unordered_set>

#include "base/file_text.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/records/values/new_id.h"

namespace tandra::avatar {

namespace fs = std::filesystem;

namespace {

constexpr size_t longest_name = 80;

// A version-4 UUID from the operating system's random source.
std::string random_uuid_text() {
    Uuid id;
    os_random_bytes(id.bytes);
    id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0f) | 0x40);
    id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3f) | 0x80);
    return uuid_text(id);
}

std::string first_characters(std::string_view text, size_t count) {
    std::string out;
    size_t pos = 0;
    size_t taken = 0;
    while (taken < count) {
        const size_t start = pos;
        if (!decode_utf8_at(text, pos)) {
            break;
        }
        out.append(text.substr(start, pos - start));
        ++taken;
    }
    return out;
}

bool has_white_space(std::string_view text) {
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_white_space(*c)) {
            return true;
        }
    }
    return false;
}

bool is_valid_custom_name(const std::string& name) {
    if (name.size() > 64 || trim_white_space(name).empty()) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

}  // namespace

Pairing default_pairing() {
    return Pairing{};
}

Settings normalise_avatar_settings(Settings settings) {
    if (settings.pairings.size() > most_pairings) {
        settings.pairings.resize(most_pairings);
    }
    std::unordered_set<std::string> ids;
    for (Pairing& p : settings.pairings) {
        if (trim_white_space(p.id).empty()) {
            p.id = random_uuid_text();
        }
        p.name = first_characters(trim_white_space(p.name), longest_name);
        p.host = std::string(trim_white_space(p.host));
        p.delay_ms = std::min(p.delay_ms, longest_delay_ms);
        p.tuning = clamp_tuning(p.tuning);
        if (p.engine.empty()) {
            p.engine = "phonetic";
        }
        if (ids.contains(p.id)) {
            p.id = random_uuid_text();
        }
        ids.insert(p.id);
    }
    return settings;
}

std::string avatar_settings_text(const Settings& settings) {
    std::string text;
    if (Result<json::Value> document = json::to_document(settings)) {
        json::append_pretty(text, *document);
    }
    return text;
}

Settings load_avatar_settings(const fs::path& folder) {
    const fs::path file = folder / avatar_settings_file;
    Settings settings;
    if (std::optional<std::string> text = read_file_text(file)) {
        if (auto read = json::read_text<Settings>(*text)) {
            settings = std::move(*read);
        } else {
            // Kept for the user: the next save would otherwise write the defaults over it.
            std::error_code error;
            fs::path aside = file;
            aside += ".unreadable";
            fs::rename(file, aside, error);
        }
    }
    return normalise_avatar_settings(std::move(settings));
}

std::expected<void, std::string> save_avatar_settings(const fs::path& folder,
                                                      const Settings& settings) {
    Result<json::Value> document = json::to_document(settings);
    if (!document) {
        return std::unexpected(document.error().message);
    }
    std::string text;
    json::append_pretty(text, *document);
    return save_file_atomically(folder / avatar_settings_file, text);
}

std::optional<std::string> check_pairing(const Pairing& p) {
    if (p.source.empty() && p.source_name.empty()) {
        return "Choose whose voice moves the mouth.";
    }
    const std::string_view host = trim_white_space(p.host);
    if (host.empty() || host.size() > 253 || has_white_space(host)) {
        return "The avatar app's address isn't a computer name or an IP address.";
    }
    if (p.port == 0) {
        return "The port has to be between 1 and 65535.";
    }
    if (p.names == VisemeSet::custom) {
        static constexpr const char* labels[] = {"aa", "ih", "ou", "ee", "oh"};
        for (size_t i = 0; i < p.custom_names.size(); ++i) {
            if (!is_valid_custom_name(p.custom_names[i])) {
                return std::string("The ") + labels[i] + " name has to be 1 to 64 plain characters.";
            }
        }
    }
    if (p.engine != "phonetic" && p.engine != "formant") {
        return "This version of Studio doesn't have the " + p.engine + " engine.";
    }
    return std::nullopt;
}

std::optional<size_t> find_pairing(const std::vector<Pairing>& pairings, std::string_view key) {
    const std::string_view wanted = trim_white_space(key);
    for (size_t i = 0; i < pairings.size(); ++i) {
        if (pairings[i].id == wanted) {
            return i;
        }
    }
    for (size_t i = 0; i < pairings.size(); ++i) {
        if (pairings[i].name == wanted) {
            return i;
        }
    }
    const std::string lowered = to_lower(wanted);
    for (size_t i = 0; i < pairings.size(); ++i) {
        if (to_lower(pairings[i].name) == lowered) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::avatar
