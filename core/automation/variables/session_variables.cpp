#include "automation/variables/session_variables.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "automation/variables/variables_file.h"
#include "base/unicode.h"

namespace tandra {
namespace {

struct VariablesStore {
    std::mutex lock;  // "variables"
    SessionVariables values;
    // Where "variables.json" lives; none: not loaded yet, or kept in memory only.
    std::optional<std::filesystem::path> folder;
};
VariablesStore& variables_store() {
    static VariablesStore store;
    return store;
}

struct SceneSlot {
    std::mutex lock;  // "scene"
    std::string name;
};
SceneSlot& scene_slot() {
    static SceneSlot slot;
    return slot;
}

struct LocaleChoice {
    std::mutex lock;  // "locale"
    std::string text;
};
LocaleChoice& locale_choice() {
    static LocaleChoice slot;
    return slot;
}

struct Listeners {
    std::mutex lock;  // "listeners"
    std::vector<VariableListener> list;
};
Listeners& listeners() {
    static Listeners all;
    return all;
}

std::atomic<uint64_t>& revision() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

void raise_revision() {
    revision().fetch_add(1, std::memory_order_acq_rel);
}

bool name_character(char32_t c) {
    return is_alphabetic(c) || is_number(c) || c == U' ' || c == U'_' || c == U'-' || c == U'.' ||
           c == U':';
}

}  // namespace

bool variable_name_valid(std::string_view name) {
    if (name.empty() || !is_valid_utf8(name) || trim_white_space(name).size() != name.size() ||
        count_scalars(name) > most_variable_name_characters)
        return false;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        if (!name_character(*c))
            return false;
    }
    return true;
}

std::expected<std::optional<std::string>, std::string> set_variable(
    std::string_view name, std::optional<std::string_view> value) {
    if (!variable_name_valid(name)) {
        return std::unexpected("\"" + std::string(name) +
                               "\" can't be a variable name (letters, digits, spaces and _ - . : "
                               "only)");
    }
    if (value && count_scalars(*value) > most_variable_characters) {
        return std::unexpected("a variable holds at most " +
                               std::to_string(most_variable_characters) + " characters");
    }
    std::optional<std::string> previous;
    bool changed = false;
    {
        VariablesStore& store = variables_store();
        std::lock_guard guard(store.lock);
        auto found = store.values.find(name);
        if (found != store.values.end()) {
            previous = found->second;
            if (!value) {
                store.values.erase(found);
                changed = true;
            } else if (found->second != *value) {
                found->second = std::string(*value);
                changed = true;
            }
        } else if (value) {
            if (store.values.size() >= most_session_variables) {
                return std::unexpected("Studio keeps at most " +
                                       std::to_string(most_session_variables) + " variables");
            }
            store.values.emplace(std::string(name), std::string(*value));
            changed = true;
        }
        // Saved under the lock, so two changes never race each other's file. A failed save
        // keeps the change in memory; the next change writes the whole set again.
        if (changed && store.folder)
            (void)write_variables_file(*store.folder, store.values);
    }
    if (changed) {
        raise_revision();
        const std::optional<std::string> now =
            value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
        Listeners& all = listeners();
        std::lock_guard guard(all.lock);
        for (const VariableListener& listener : all.list)
            listener(name, now);
    }
    return previous;
}

SessionVariables variables_snapshot() {
    VariablesStore& store = variables_store();
    std::lock_guard guard(store.lock);
    return store.values;
}

std::expected<void, std::string> load_variables(const std::filesystem::path& folder) {
    std::expected<SessionVariables, std::string> read = read_variables_file(folder);
    // A file that can't be read is kept for the user beside the new one; only when it can't be
    // moved aside do the changes stay in memory, so nothing ever writes over it.
    bool kept_aside = false;
    if (!read) {
        std::error_code error;
        const std::filesystem::path file = folder / variables_file_name;
        std::filesystem::path aside = file;
        aside += ".unreadable";
        std::filesystem::rename(file, aside, error);
        kept_aside = !error;
    }
    {
        VariablesStore& store = variables_store();
        std::lock_guard guard(store.lock);
        if (read) {
            store.values = std::move(*read);
            store.folder = folder;
        } else {
            store.values.clear();
            if (kept_aside) {
                store.folder = folder;
            } else {
                store.folder.reset();
            }
        }
    }
    raise_revision();
    if (!read)
        return std::unexpected(std::move(read.error()));
    return {};
}

void add_variable_listener(VariableListener listener) {
    Listeners& all = listeners();
    std::lock_guard guard(all.lock);
    all.list.push_back(std::move(listener));
}

std::string choose_text_locale(std::string_view choice,
                               const std::function<const char*(const char*)>& environment) {
    if (!choice.empty())
        return std::string(choice);
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = environment ? environment(name) : nullptr;
        if (value == nullptr || !is_valid_utf8(value))
            continue;
        std::string_view text(value);
        text = text.substr(0, text.find('.'));
        if (!text.empty() && text != "C" && text != "POSIX")
            return std::string(text);
    }
    return "en_US";
}

std::string current_locale() {
    std::string choice;
    {
        LocaleChoice& slot = locale_choice();
        std::lock_guard guard(slot.lock);
        choice = slot.text;
    }
    return choose_text_locale(choice, [](const char* name) { return std::getenv(name); });
}

void set_variable_locale(std::string_view locale) {
    {
        LocaleChoice& slot = locale_choice();
        std::lock_guard guard(slot.lock);
        slot.text = std::string(trim_white_space(locale));
    }
    raise_revision();
}

std::string current_scene_name() {
    SceneSlot& slot = scene_slot();
    std::lock_guard guard(slot.lock);
    return slot.name;
}

void set_current_scene_name(std::string_view name) {
    {
        SceneSlot& slot = scene_slot();
        std::lock_guard guard(slot.lock);
        if (slot.name == name)
            return;
        slot.name = std::string(name);
    }
    raise_revision();
}

uint64_t variables_revision() {
    return revision().load(std::memory_order_acquire);
}

}  // namespace tandra
