#include "model/dynamic/dynamic_context.h"

#include <ctime>

#include "model/automation/picture_library.h"

namespace tandra {

Result<MatchContext> local_match_context(int64_t unix_ms, std::optional<std::string> category,
                                         std::optional<std::string> title) {
    // Rounds toward minus infinity, so a moment before 1970 keeps its own second.
    const int64_t seconds = unix_ms / 1000 - (unix_ms % 1000 < 0 ? 1 : 0);
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return fail("the time is outside the calendar");
    }
    const int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
    if (year < INT32_MIN || year > INT32_MAX) {
        return fail("the time is outside the calendar");
    }
    MatchContext context;
    context.category = std::move(category);
    context.title = std::move(title);
    context.year = static_cast<int32_t>(year);
    context.minute_of_day = static_cast<uint16_t>(local.tm_hour * 60 + local.tm_min);
    context.month = static_cast<uint8_t>(local.tm_mon + 1);
    context.day = static_cast<uint8_t>(local.tm_mday);
    context.weekday = static_cast<uint8_t>((local.tm_wday + 6) % 7);  // tm counts from Sunday
    return context;
}

std::vector<DynamicSwitch> dynamic_switches(const ModelState& state, const MatchContext& context,
                                            const std::function<bool(const Uuid&)>& on_air,
                                            bool forced_pass) {
    std::vector<DynamicSwitch> switches;
    for (const auto& [id, source] : state.sources) {
        const std::optional<dynamic::Library> library = dynamic_source_library(*source);
        if (!library) {
            continue;
        }
        if (library->on_air_change == OnAirChange::next_scene && !forced_pass && on_air(id)) {
            continue;
        }
        std::optional<Uuid> choice = choose_library_item(*library, context);
        // A library naming the source itself, or a node that is no source, shows nothing.
        if (choice && (*choice == id || !state.sources.contains(*choice))) {
            choice.reset();
        }
        const auto* shown = property_if<ValueKind::node_ref>(source->props, "source");
        const std::optional<Uuid> current = shown != nullptr ? shown->node : std::nullopt;
        if (choice != current) {
            switches.push_back({id, choice});
        }
    }
    return switches;
}

}  // namespace tandra
