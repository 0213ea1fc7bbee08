#include "audio/application/application_label.h"

#include "audio/application/launcher/program_names.h"
#include "audio/application/launcher/shortcut_lookup.h"
#include "audio/application/application_match.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

bool ends_with_exe(std::string_view text) {
    return text.size() >= 4 && ascii_lowered(text.substr(text.size() - 4)) == ".exe";
}

size_t character_count(std::string_view text) {
    size_t count = 0;
    size_t pos = 0;
    while (decode_utf8_at(text, pos)) {
        ++count;
    }
    return count;
}

}  // namespace

bool is_bare_executable_name(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    return character_count(trimmed) > 4 && ends_with_exe(trimmed) &&
           trimmed.find_first_of("/\\") == std::string_view::npos;
}

std::string application_label(const ApplicationIdentity& identity,
                              const std::vector<NamedEntry>& sound_sources,
                              const ShortcutLookup& lookup) {
    const std::string_view executable = trim_white_space(identity.executable);
    const std::string_view name = trim_white_space(identity.name);
    if (is_desktop_id(identity.executable)) {
        const std::optional<ShortcutTarget> target =
            lookup ? lookup(identity.executable) : shortcut_target(identity.executable);
        if (target && !target->name.empty()) {
            return target->name;
        }
        if (!name.empty() && !is_desktop_id(name)) {
            return shortcut_program_name(name);
        }
        return shortcut_program_name(identity.executable);
    }
    if (is_steam_app_id(identity.executable) &&
        (name.empty() || ascii_lowered(name) == ascii_lowered(executable))) {
        for (const NamedEntry& entry : sound_sources) {
            const std::string_view shown = trim_white_space(entry.id);
            if (!shown.empty() && entry_names_match(executable, entry)) {
                return std::string(shown);
            }
        }
        return "the game whose windows are " + std::string(executable);
    }
    return identity.name;
}

std::string describe_labelled_rule(const ApplicationRule& rule) {
    return describe_application_rule(
        rule, [](const ApplicationIdentity& identity) { return application_label(identity); });
}

}  // namespace tandra::audio
