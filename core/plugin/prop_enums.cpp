#include "plugin/prop_enums.h"

namespace tandra::plugin {

Result<Unit> match_unit(std::string_view name) {
    const auto& words = json::description_of<Unit>.words;
    if (auto index = json::find_word(words, name)) {
        return static_cast<Unit>(*index);
    }
    return fail(json::unknown_name_error(name, words).message);
}

}  // namespace tandra::plugin
