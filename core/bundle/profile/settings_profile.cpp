#include "bundle/profile/settings_profile.h"

#include <algorithm>
#include <array>

#include "base/joined.h"
#include "base/unicode.h"
#include "bundle/package/opened_package.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"

namespace tandra::bundle {
namespace {

constexpr std::array<std::string_view, 19> secret_names = {
    "key",         "pass",         "auth",          "token",         "bearer",       "secret",     "passwd",
    "cookie",      "session",      "id_token",      "password",      "streamkey",    "stream_key", "credential",
    "credentials", "access_token", "refresh_token", "client_secret", "authorization"};

constexpr std::array<std::string_view, 3> local_prefixes = {"account/", "collection/", "setup/"};

bool holds_json_text(const std::string& text) {
    const std::string_view trimmed = trim_white_space(text);
    return !trimmed.empty() && (trimmed.front() == '[' || trimmed.front() == '{');
}

std::string without_credentials(const std::string& text) {
    const size_t scheme_end = text.find("://");
    const std::string scheme = text.substr(0, scheme_end);
    const std::string rest = text.substr(scheme_end + 3);
    const size_t authority_end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, authority_end);
    const std::string remainder = authority_end == std::string::npos ? std::string() : rest.substr(authority_end);
    const size_t at = authority.rfind('@');
    const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    const size_t question = remainder.find('?');
    std::string out = scheme + "://" + host + remainder.substr(0, question);
    if (question != std::string::npos) {
        std::string query = remainder.substr(question + 1);
        std::optional<std::string> fragment;
        if (const size_t hash = query.find('#'); hash != std::string::npos) {
            fragment = query.substr(hash + 1);
            query = query.substr(0, hash);
        }
        std::vector<std::string> kept;
        size_t start = 0;
        while (true) {
            const size_t amp = query.find('&', start);
            const std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            if (!is_secret_setting_key(piece.substr(0, piece.find('=')))) {
                kept.push_back(piece);
            }
            if (amp == std::string::npos) {
                break;
            }
            start = amp + 1;
        }
        if (!kept.empty()) {
            out += "?";
            for (size_t i = 0; i < kept.size(); ++i) {
                out += (i ? "&" : "") + kept[i];
            }
        }
        if (fragment) {
            out += "#" + *fragment;
        }
    }
    return out;
}

std::string canvas_role(const json::Value& canvas) {
    const json::Value* role = canvas.find("role");
    return role != nullptr && role->if_string() != nullptr ? *role->if_string() : "main";
}

std::string resolution_text(const json::Value& canvas) {
    const json::Value* resolution = canvas.find("resolution");
    const json::Array* pair = resolution == nullptr ? nullptr : resolution->if_array();
    const auto part = [&](size_t i) -> uint64_t {
        if (pair == nullptr || pair->size() <= i) {
            return 0;
        }
        const uint64_t* number = std::get_if<uint64_t>(&(*pair)[i].data);
        return number == nullptr ? 0 : *number;
    };
    return std::to_string(part(0)) + " \u00d7 " + std::to_string(part(1));
}

std::optional<bool> shown_of(const json::Value* canvas) {
    const json::Value* shown = canvas == nullptr ? nullptr : canvas->find("shown");
    return shown != nullptr && shown->if_bool() != nullptr ? std::optional(*shown->if_bool()) : std::nullopt;
}

std::vector<std::string> names_in(const json::Value* value) {
    std::vector<std::string> names;
    if (value == nullptr) {
        return names;
    }
    const json::Value decoded = decode_json_text_setting(*value);
    if (const json::Array* array = decoded.if_array()) {
        for (const json::Value& element : *array) {
            const json::Value* name = element.find("name");
            if (name != nullptr && name->if_string() != nullptr) {
                names.push_back(*name->if_string());
            }
        }
    }
    return names;
}

}  // namespace

bool is_secret_setting_key(std::string_view key) {
    std::string normal;
    for (char c : key) {
        if (c >= 'A' && c <= 'Z') {
            normal += static_cast<char>(c - 'A' + 'a');
        } else if (c == ' ' || c == '-') {
            normal += '_';
        } else {
            normal += c;
        }
    }
    const size_t cut = normal.find_last_of("/.");
    const std::string segment = cut == std::string::npos ? normal : normal.substr(cut + 1);
    if (segment.empty()) {
        return false;
    }
    return std::ranges::find(secret_names, segment) != secret_names.end() || segment.ends_with("_token") ||
           segment.ends_with("_secret") || segment.ends_with("_password");
}

std::string settings_lines_without_secrets(std::string_view text) {
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const size_t equals = line.find('=');
        if (!is_secret_setting_key(equals == std::string_view::npos ? std::string_view() : line.substr(0, equals))) {
            kept.append(line);
            kept.push_back('\n');
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return kept;
}

std::vector<std::string> names_not_in(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    for (const std::string& name : a) {
        if (std::ranges::find(b, name) == b.end()) {
            out.push_back(name);
        }
    }
    return out;
}

json::Value layout_without_geometry(const json::Value& layout) {
    json::Value copy = layout;
    if (json::Object* object = copy.if_object()) {
        object->erase(std::string("geometry"));
    }
    return copy;
}

void scrub_value(json::Value& value, const std::string& path, std::vector<std::string>& scrubbed) {
    if (json::Object* object = value.if_object()) {
        std::vector<std::string> names;
        for (const auto& [name, member] : *object) {
            names.push_back(name);
        }
        for (const std::string& name : names) {
            if (is_secret_setting_key(name)) {
                object->erase(name);
                scrubbed.push_back(path + "." + name);
            } else {
                scrub_value(object->find(name)->second, path + "." + name, scrubbed);
            }
        }
    } else if (json::Array* array = value.if_array()) {
        for (size_t i = 0; i < array->size(); ++i) {
            scrub_value((*array)[i], path + "[" + std::to_string(i) + "]", scrubbed);
        }
    } else if (const std::string* text = value.if_string(); text != nullptr && text->find("://") != std::string::npos) {
        std::string rebuilt = without_credentials(*text);
        if (rebuilt != *text) {
            value = json::Value(std::move(rebuilt));
            scrubbed.push_back(path + " (part of an address)");
        }
    }
}

CleanedSettings clean_profile_settings(const std::map<std::string, json::Value>& settings,
                                       std::span<const std::string_view> prefixes) {
    CleanedSettings cleaned;
    for (const auto& [key, value] : settings) {
        const auto starts = [&](std::string_view prefix) { return key.starts_with(prefix); };
        if (std::ranges::any_of(local_prefixes, starts) || is_secret_setting_key(key) ||
            (!prefixes.empty() && std::ranges::none_of(prefixes, starts))) {
            continue;
        }
        json::Value kept = value;
        if (const std::string* text = value.if_string(); text != nullptr && holds_json_text(*text)) {
            if (auto parsed = json::parse_json_value(*text)) {
                scrub_value(*parsed, key, cleaned.scrubbed);
                kept = json::Value(json::to_compact_text(*parsed));
            } else {
                scrub_value(kept, key, cleaned.scrubbed);
            }
        } else {
            scrub_value(kept, key, cleaned.scrubbed);
        }
        cleaned.settings.emplace(key, std::move(kept));
    }
    return cleaned;
}

std::vector<json::Value> profile_canvases(const ModelState& state) {
    std::vector<json::Value> canvases;
    for (const auto& [id, canvas] : state.canvases) {
        const bool vertical = std::holds_alternative<canvas_roles::Vertical>(canvas->role);
        if (!vertical && !std::holds_alternative<canvas_roles::Main>(canvas->role)) {
            continue;
        }
        json::Object entry;
        entry.emplace("fps", json::Object{{"den", canvas->fps.den}, {"num", canvas->fps.num}});
        entry.emplace("resolution", json::Array{json::Value(canvas->resolution.width),
                                                json::Value(canvas->resolution.height)});
        entry.emplace("role", vertical ? "vertical" : "main");
        entry.emplace("shown", canvas->presence == CanvasPresence::active);
        canvases.emplace_back(std::move(entry));
    }
    return canvases;
}

json::Value profile_to_json(const Profile& profile) {
    json::Object settings;
    for (const auto& [key, value] : profile.settings) {
        settings.emplace(key, value);
    }
    json::Object out;
    out.emplace("canvases", json::Array(profile.canvases.begin(), profile.canvases.end()));
    out.emplace("layout", profile.layout.value_or(json::Value(nullptr)));
    out.emplace("schema", "tandra.profile");
    out.emplace("schema_version", 1);
    out.emplace("settings", std::move(settings));
    return json::Value(std::move(out));
}

std::expected<WrittenPackage, PackageError> write_profile_package(const Profile& profile,
                                                                  const std::filesystem::path& path,
                                                                  const std::string& name,
                                                                  std::optional<std::string> description,
                                                                  std::vector<std::string> secrets) {
    auto writer = PackageWriter::create(path, PackageType::profile, std::string(collection_app_version));
    if (!writer) {
        return std::unexpected(std::move(writer.error()));
    }
    add_saved_keys(secrets, *writer);
    if (auto added = writer->add_bytes("profile.json", json::to_pretty_text(profile_to_json(profile)) + "\n");
        !added) {
        return std::unexpected(std::move(added.error()));
    }
    PackageInfo info;
    info.name = name;
    info.description = std::move(description);
    return writer->finish(info);
}

std::expected<Profile, PackageError> read_profile_json(const json::Value& value) {
    const json::Value* schema = value.find("schema");
    if (schema == nullptr || schema->if_string() == nullptr || *schema->if_string() != "tandra.profile") {
        return std::unexpected(package_fault(PackageFault::message, "This isn't a Tandra settings profile."));
    }
    if (const json::Value* version = value.find("schema_version")) {
        if (const uint64_t* number = std::get_if<uint64_t>(&version->data);
            number != nullptr && static_cast<uint32_t>(*number) > 1) {
            PackageError error = package_fault(PackageFault::too_new, "a newer Tandra Studio");
            error.format = static_cast<uint32_t>(*number);
            return std::unexpected(std::move(error));
        }
    }
    json::Value body = value;
    if (json::Object* object = body.if_object(); object != nullptr) {
        if (auto layout = object->find("layout"); layout != object->end() && layout->second.is_null()) {
            object->erase(layout);
        }
    }
    auto profile = read_profile(body);
    if (!profile) {
        return std::unexpected(package_fault(PackageFault::message,
                                             "The settings inside couldn't be read: " + profile.error().text()));
    }
    profile->settings = clean_profile_settings(profile->settings, {}).settings;
    if (profile->layout) {
        profile->layout = layout_without_geometry(*profile->layout);
    }
    return std::move(*profile);
}

std::expected<Profile, PackageError> read_profile_bundle(const std::filesystem::path& path) {
    auto package = open_package(path, PackageType::profile);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    auto value = read_json_entry(*package, "profile.json");
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    return read_profile_json(*value);
}

json::Value decode_json_text_setting(const json::Value& value) {
    if (const std::string* text = value.if_string(); text != nullptr && holds_json_text(*text)) {
        if (auto parsed = json::parse_json_value(*text)) {
            return std::move(*parsed);
        }
    }
    return value;
}

std::string describe_setting_value(const json::Value* value) {
    if (value == nullptr || value->is_null()) {
        return "not set";
    }
    if (const std::string* text = value->if_string()) {
        return text->empty() ? "default" : *text;
    }
    return json::to_compact_text(*value);
}

std::vector<std::string> profile_changes(const Profile& current, const Profile& incoming) {
    std::vector<std::string> lines;
    for (const json::Value& canvas : incoming.canvases) {
        const std::string role = canvas_role(canvas);
        const std::string label = role == "main" ? "Main canvas" : "Vertical canvas";
        const auto match = std::ranges::find_if(current.canvases, [&](const json::Value& c) { return canvas_role(c) == role; });
        const json::Value* matched = match == current.canvases.end() ? nullptr : &*match;
        if (matched == nullptr) {
            lines.push_back(label + ": added, " + resolution_text(canvas));
        } else if (resolution_text(*matched) != resolution_text(canvas)) {
            lines.push_back(label + ": " + resolution_text(*matched) + " \u2192 " + resolution_text(canvas));
        }
        if (role != "main") {
            const bool now = shown_of(matched).value_or(false);
            const std::optional<bool> wanted = shown_of(&canvas);
            if (wanted && *wanted != now) {
                lines.push_back(label + ": " + (*wanted ? "turned on" : "turned off"));
            } else if (!wanted && now) {
                lines.push_back(label + ": turned off");
            }
        }
    }
    for (const auto& [key, value] : incoming.settings) {
        const auto found = current.settings.find(key);
        const json::Value* now = found == current.settings.end() ? nullptr : &found->second;
        if (now != nullptr && *now == value) {
            continue;
        }
        if (key == "destinations/platforms" || key == "destinations/whip") {
            const std::string label = key == "destinations/platforms" ? "Platforms" : "WHIP servers";
            const std::vector<std::string> before = names_in(now);
            const std::vector<std::string> after = names_in(&value);
            const std::vector<std::string> added = names_not_in(after, before);
            const std::vector<std::string> removed = names_not_in(before, after);
            if (!added.empty()) {
                lines.push_back(label + ": adds " + joined(added, ", "));
            }
            if (!removed.empty()) {
                lines.push_back(label + ": removes " + joined(removed, ", "));
            }
            if (added.empty() && removed.empty()) {
                lines.push_back(label + ": settings change");
            }
            continue;
        }
        lines.push_back(key + ": " + describe_setting_value(now) + " \u2192 " + describe_setting_value(&value));
    }
    if (incoming.layout &&
        (!current.layout || layout_without_geometry(*current.layout) != *incoming.layout)) {
        lines.emplace_back("Dock layout: replaced (your current one is kept as a named layout)");
    }
    if (std::ranges::any_of(lines, [](const std::string& line) {
            return line.starts_with("Platforms") || line.starts_with("WHIP");
        })) {
        lines.emplace_back("Stream keys aren't in the file: sign in or paste each key again after importing.");
    }
    return lines;
}

}  // namespace tandra::bundle
