#include "audio/application/hearing/hearing_registry.h"

#include <map>
#include <mutex>

#include "base/unicode.h"

namespace tandra::audio {

namespace {

struct Registry {
    std::mutex mutex;  // held for one lookup, insertion or removal, and nothing else with it
    std::map<std::string, std::string, std::less<>> texts;
};

Registry& registry() {
    static Registry table;
    return table;
}

}  // namespace

void set_hearing(std::string_view source, std::string text) {
    Registry& table = registry();
    std::lock_guard lock(table.mutex);
    table.texts.insert_or_assign(std::string(source), std::move(text));
}

void clear_hearing(std::string_view source) {
    Registry& table = registry();
    std::lock_guard lock(table.mutex);
    if (auto found = table.texts.find(source); found != table.texts.end()) {
        table.texts.erase(found);
    }
}

std::optional<std::string> hearing_of(std::string_view source) {
    Registry& table = registry();
    std::lock_guard lock(table.mutex);
    auto found = table.texts.find(source);
    if (found == table.texts.end() || trim_white_space(found->second).empty()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace tandra::audio
