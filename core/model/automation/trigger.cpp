#include "model/automation/trigger.h"

#include <array>
#include <optional>
#include <type_traits>
#include <utility>

namespace tandra {

constexpr std::array<std::string_view, known_trigger_kinds> trigger_tags =
    json::variant_words<KnownTrigger>;

namespace {

const TriggerVariant& as_trigger_variant(const Trigger& trigger) {
    return trigger;
}

Trigger from_known(KnownTrigger&& known) {
    Trigger out;
    json::for_each_index<known_trigger_kinds>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (known.index() != I) {
            return true;
        }
        auto& saved = std::get<I>(static_cast<KnownTriggerVariant&>(known));
        using Held = std::variant_alternative_t<I, TriggerVariant>;
        if constexpr (std::is_base_of_v<AppWatch, Held>) {
            out.emplace<I>(Held{app_watch_from_saved(std::move(saved))});
        } else {
            out.emplace<I>(std::move(saved));
        }
        return false;
    });
    return out;
}

// Calls write(members) with the members the trigger's kind saves: its record, or for the app
// kinds their saved keys. A kind without members calls nothing.
template <typename Write>
Result<void> with_saved_members(const Trigger& trigger, Write&& write) {
    Result<void> result;
    json::for_each_index<known_trigger_kinds>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (trigger.index() != I) {
            return true;
        }
        const auto& held = std::get<I>(as_trigger_variant(trigger));
        using Held = std::remove_cvref_t<decltype(held)>;
        if constexpr (std::is_base_of_v<AppWatch, Held>) {
            result = write(saved_in_front(held));
        } else if constexpr (json::Described<Held>) {
            result = write(held);
        }
        return false;
    });
    return result;
}

}  // namespace

std::string_view trigger_tag(const Trigger& trigger) {
    return kind_tag(trigger, trigger_tags);
}

json::Read<size_t> read_trigger_tag(const json::Value& tag) {
    return read_kind_tag(tag, trigger_tags);
}

json::Read<Trigger> read_trigger(const json::Value& value, int allowance) {
    KnownTrigger known = TRY(json::read_nested_value<KnownTrigger>(value, allowance));
    return from_known(std::move(known));
}

json::Read<Trigger> deserialize_trigger(const json::Value& value, int allowance) {
    if (!TRY(entry_kind_known<KnownTrigger>(value, allowance))) {
        return Trigger(TriggerUnknown{value});
    }
    return read_trigger(value, allowance);
}

Result<std::string> write_trigger(const Trigger& trigger) {
    return json::to_compact(trigger);
}

Result<json::Value> write_trigger_value(const Trigger& trigger) {
    return json::to_document(trigger);
}

}  // namespace tandra

namespace tandra::json {

Result<void> Codec<tandra::Trigger>::write_compact(CompactWriter& w, const tandra::Trigger& v) {
    return tandra::write_kind_entry_compact<tandra::TriggerUnknown>(
        w, tandra::as_trigger_variant(v), tandra::trigger_tag(v),
        [&](auto&& write) { return tandra::with_saved_members(v, write); });
}

Result<Value> Codec<tandra::Trigger>::write_document(DocWriter& w, const tandra::Trigger& v) {
    return tandra::write_kind_entry_document<tandra::TriggerUnknown>(
        w, tandra::as_trigger_variant(v), tandra::trigger_tag(v),
        [&](auto&& write) { return tandra::with_saved_members(v, write); });
}

}  // namespace tandra::json
