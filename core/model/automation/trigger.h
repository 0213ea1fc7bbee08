#pragma once
// `Trigger`: what starts an automation rule, a JSON object tagged by "kind". It is one of 17
// known kinds or `TriggerUnknown`, which keeps a trigger of any other kind as its whole JSON
// object so that it survives a load and a save unchanged (its members then come out in ascending
// key order). A trigger is read from a parsed value: a key repeated in the text keeps its last
// value. Known triggers are written with "kind" first and their members in declaration order.

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "json/record.h"
#include "json/value.h"
#include "model/records/automation/automation_read_options.h"
#include "model/automation/condition_kind.h"
#include "model/automation/trigger_app.h"
#include "model/automation/trigger_output.h"
#include "model/automation/trigger_stream.h"
#include "model/automation/trigger_studio.h"

namespace tandra {

// A trigger of a kind this build does not know: the object it was read from, "kind" included.
struct TriggerUnknown {
    json::Value object;
    friend bool operator==(const TriggerUnknown&, const TriggerUnknown&) = default;
};

// The known kinds in their fixed order (the order of the tag table below), then the unknown.
using TriggerVariant =
    std::variant<TriggerSceneOnAir, TriggerSceneOffAir, TriggerManual, TriggerCategoryChanged,
                 TriggerTitleChanged, TriggerDetect, TriggerChat, TriggerOutputState,
                 TriggerRecording, TriggerOutputHealth, TriggerAudioLevel, TriggerLayerShown,
                 TriggerLayerHidden, TriggerMediaReached, TriggerAppInFront, TriggerAppLeftFront,
                 TriggerSourceStopped, TriggerUnknown>;

struct Trigger : TriggerVariant {
    using TriggerVariant::TriggerVariant;

    // Out of line (trigger_copies.cpp): the variant's own copies, moves and comparison build every
    // kind's, nested ones included, in each file that copies or compares a trigger.
    Trigger();
    Trigger(const Trigger& other);
    Trigger(Trigger&& other) noexcept;
    Trigger& operator=(const Trigger& other);
    Trigger& operator=(Trigger&& other) noexcept;
    ~Trigger();
    friend bool operator==(const Trigger& a, const Trigger& b);
};

inline constexpr size_t known_trigger_kinds = std::variant_size_v<TriggerVariant> - 1;

// The known kinds as saved, the family the tag table describes: the app kinds are their saved
// keys here, and become an `AppWatch` in `Trigger`.
using KnownTriggerVariant =
    std::variant<TriggerSceneOnAir, TriggerSceneOffAir, TriggerManual, TriggerCategoryChanged,
                 TriggerTitleChanged, TriggerDetect, TriggerChat, TriggerOutputState,
                 TriggerRecording, TriggerOutputHealth, TriggerAudioLevel, TriggerLayerShown,
                 TriggerLayerHidden, TriggerMediaReached, SavedInFront, SavedInFront,
                 TriggerSourceStopped>;
struct KnownTrigger : KnownTriggerVariant {
    using KnownTriggerVariant::KnownTriggerVariant;
};
template <std::same_as<KnownTrigger> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "Trigger", "kind",
               json::struct_variant<TriggerSceneOnAir>("scene_on_air", "SceneOnAir"),
               json::struct_variant<TriggerSceneOffAir>("scene_off_air", "SceneOffAir"),
               json::unit_variant<TriggerManual>("manual", "Manual"),
               json::struct_variant<TriggerCategoryChanged>("category_changed", "CategoryChanged"),
               json::struct_variant<TriggerTitleChanged>("title_changed", "TitleChanged"),
               json::struct_variant<TriggerDetect>("detect", "Detect"),
               json::struct_variant<TriggerChat>("chat", "Chat"),
               json::struct_variant<TriggerOutputState>("output_state", "OutputState"),
               json::struct_variant<TriggerRecording>("recording", "Recording"),
               json::struct_variant<TriggerOutputHealth>("output_health", "OutputHealth"),
               json::struct_variant<TriggerAudioLevel>("audio_level", "AudioLevel"),
               json::struct_variant<TriggerLayerShown>("layer_shown", "LayerShown"),
               json::struct_variant<TriggerLayerHidden>("layer_hidden", "LayerHidden"),
               json::struct_variant<TriggerMediaReached>("media_reached", "MediaReached"),
               json::struct_variant<SavedInFront>("app_in_front", "AppInFront"),
               json::struct_variant<SavedInFront>("app_left_front", "AppLeftFront"),
               json::struct_variant<TriggerSourceStopped>("source_stopped", "SourceStopped"))
        .with_options(automation_read_options);
}

// The tags of the known kinds, in order: the index of a tag is its kind's index in `Trigger`.
extern const std::array<std::string_view, known_trigger_kinds> trigger_tags;

// The tag of a known trigger; empty for an unknown one (its tag is in its object).
std::string_view trigger_tag(const Trigger& trigger);

// The kind a tag value names: a string naming one of the known kinds, else the invalid-type
// error expecting "variant identifier" or the unknown-variant error listing the 17 tags.
json::Read<size_t> read_trigger_tag(const json::Value& tag);

// A known trigger from an object whose text "kind" names its kind; the kind's members are read
// from the same object and the others ignored. A kind naming no known trigger fails with the
// unknown-variant error.
json::Read<Trigger> read_trigger(const json::Value& value, int allowance = json::max_nesting);

// One trigger: an object with a text "kind" (the needs-kind error otherwise); a kind nobody
// knows is kept whole as `TriggerUnknown`; a known kind is read with read_trigger, whose error
// comes back unchanged.
json::Read<Trigger> deserialize_trigger(const json::Value& value,
                                        int allowance = json::max_nesting);

// The trigger as compact JSON text ("kind" first), and as a document value (members in
// ascending key order); an unknown trigger as the object it owns.
Result<std::string> write_trigger(const Trigger& trigger);
Result<json::Value> write_trigger_value(const Trigger& trigger);

}  // namespace tandra

namespace tandra::json {

// Every form a trigger arrives in is first made a value, then read by deserialize_trigger; an
// error read from text takes the position past the trigger.
template <>
struct Codec<tandra::Trigger> {
    template <typename In>
    static Read<void> read(In& in, tandra::Trigger& out) {
        Value value = TRY(in.read_raw());
        auto trigger = tandra::deserialize_trigger(value, in.allowance());
        if (!trigger) {
            return std::unexpected(in.fail(std::move(trigger).error()));
        }
        out = std::move(*trigger);
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const tandra::Trigger& v);
    static Result<Value> write_document(DocWriter& w, const tandra::Trigger& v);
};

}  // namespace tandra::json
