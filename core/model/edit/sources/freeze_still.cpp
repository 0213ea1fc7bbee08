#include "model/edit/sources/freeze_still.h"

#include <limits>
#include <string_view>

#include "base/unicode.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

constexpr std::string_view freeze_type = "tandra.filter.freeze";
constexpr std::string_view freeze_name = "Freeze to still";

// "Freeze to still" itself, or followed by a number that fits 32 unsigned bits (an optional "+",
// white space around it), as the copies the front end numbers are named.
bool is_freeze_name(std::string_view name) {
    if (!name.starts_with(freeze_name)) {
        return false;
    }
    std::string_view rest = name.substr(freeze_name.size());
    if (rest.empty()) {
        return true;
    }
    rest = trim_white_space(rest);
    if (rest.starts_with('+')) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return false;
    }
    uint64_t value = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> check_freezable(const ModelState& state, const Uuid& node) {
    if (state.scenes.contains(node)) {
        return std::nullopt;
    }
    if (const Shared<Source>* source = state.sources.find(node)) {
        if ((*source)->type_id.starts_with("tandra.audio_")) {
            return std::string((*source)->name.text()) + " is a sound, with no picture to freeze";
        }
        return std::nullopt;
    }
    return "that source or scene doesn't exist";
}

const Filter* find_freeze_filter(const ModelState& state, const Uuid& node) {
    const std::vector<Filter>* chain = filters_of(state, node);
    if (chain == nullptr) {
        return nullptr;
    }
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
        if (it->type_id == freeze_type && is_freeze_name(it->name)) {
            return &*it;
        }
    }
    return nullptr;
}

std::expected<FreezePlan, std::string> freeze_commands(const ModelState& state, const Uuid& node,
                                                       FreezeMode mode, const Uuid& new_filter) {
    if (auto problem = check_freezable(state, node)) {
        return std::unexpected(std::move(*problem));
    }
    const Filter* filter = find_freeze_filter(state, node);
    const bool frozen = filter != nullptr && filter->enabled;
    bool target = !frozen;
    if (mode == FreezeMode::off) {
        if (!frozen) {
            return FreezePlan{.commands = {}, .frozen = false};
        }
        target = false;
    } else if (mode == FreezeMode::on) {
        if (frozen) {
            return FreezePlan{.commands = {}, .frozen = true};
        }
        target = true;
    }
    FreezePlan plan{.commands = {}, .frozen = target};
    if (filter != nullptr) {
        plan.commands.emplace_back(
            commands::SetFilterEnabled{.filter = filter->id, .enabled = target});
    } else {
        plan.commands.emplace_back(commands::AddFilter{.source = node,
                                                       .id = new_filter,
                                                       .type_id = std::string(freeze_type),
                                                       .name = std::string(freeze_name),
                                                       .index = std::nullopt,
                                                       .props = {},
                                                       .enabled = true});
    }
    return plan;
}

}  // namespace tandra
