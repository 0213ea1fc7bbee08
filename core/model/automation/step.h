#pragma once
// `Step`: one thing an automation rule does, a JSON object tagged by "kind". It is one of 39
// known kinds or `StepUnknown`, which keeps a step of any other kind as its whole JSON object so
// that it survives a load and a save unchanged (its members then come out in ascending key
// order). Every step, at any depth, is read from a parsed value: a key repeated in the text keeps
// its last value, and the members reach the kind's reader in ascending key order.
//
// Known steps are written with "kind" first and their members in declaration order.

#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "json/record.h"
#include "json/value.h"
#include "model/records/automation/automation_read_options.h"
#include "model/automation/condition_kind.h"
#include "model/automation/step_clip_wall.h"
#include "model/automation/step_conditional.h"
#include "model/automation/step_filter.h"
#include "model/automation/step_flow.h"
#include "model/automation/step_freeze.h"
#include "model/automation/step_fwd.h"
#include "model/automation/step_media.h"
#include "model/automation/step_neon.h"
#include "model/automation/step_pictures.h"
#include "model/automation/step_plugin.h"
#include "model/automation/step_scene.h"
#include "model/automation/step_timer.h"
#include "model/automation/step_variables.h"

namespace tandra {

// A step of a kind this build does not know: the object it was read from, "kind" included.
struct StepUnknown {
    json::Value object;
    friend bool operator==(const StepUnknown&, const StepUnknown&) = default;
};

// The known kinds in their fixed order (the order of the tag table below), then the unknown.
using StepVariant =
    std::variant<StepMoveToFraming, StepSetItemVisible, StepSetFilterEnabled, StepSwitchScene,
                 StepFadeFilter, StepShowInMirror, StepWait, StepSetText, StepScreenshot,
                 StepFreezeStill, StepSaveReplay, StepToggleItem, StepRestartItem, StepToggleFilter,
                 StepReplayFilter, StepRewindFilter, StepSetMuted, StepSetVolume, StepRestartMedia,
                 StepOutput, StepWaitTransition, StepSetVariable, StepAssign, StepWaitUntil,
                 StepRepeat, StepWhile, StepFor, StepStop, StepLabel, StepIf, StepSetPluginSetting,
                 StepTriggerPluginAction, StepTimer, StepClipWall, StepClipWallPick, StepFreeze,
                 StepNeonSign, StepNeonBurst, StepNeonColors, StepUnknown>;

// A struct rather than an alias, so the steps that hold steps can name it before it is complete.
struct Step : StepVariant {
    using StepVariant::StepVariant;

    // Out of line (step_copies.cpp, step_moves.cpp): the variant's own copies, moves and
    // comparison build every kind's, nested ones included, in each file that copies or compares
    // a step.
    Step();
    Step(const Step& other);
    Step(Step&& other) noexcept;
    Step& operator=(const Step& other);
    Step& operator=(Step&& other) noexcept;
    ~Step();
    friend bool operator==(const Step& a, const Step& b);
};

inline constexpr size_t known_step_kinds = std::variant_size_v<StepVariant> - 1;

// The known kinds alone, the family the tag table describes; `Step` is read through it.
struct KnownStep : KnownAlternatives<StepVariant> {
    using KnownAlternatives<StepVariant>::KnownAlternatives;
};
template <std::same_as<KnownStep> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "Step", "kind",
               json::struct_variant<StepMoveToFraming>("move_to_framing", "MoveToFraming"),
               json::struct_variant<StepSetItemVisible>("set_item_visible", "SetItemVisible"),
               json::struct_variant<StepSetFilterEnabled>("set_filter_enabled", "SetFilterEnabled"),
               json::struct_variant<StepSwitchScene>("switch_scene", "SwitchScene"),
               json::struct_variant<StepFadeFilter>("fade_filter", "FadeFilter"),
               json::struct_variant<StepShowInMirror>("show_in_mirror", "ShowInMirror"),
               json::struct_variant<StepWait>("wait", "Wait"),
               json::struct_variant<StepSetText>("set_text", "SetText"),
               json::struct_variant<StepScreenshot>("screenshot", "Screenshot"),
               json::struct_variant<StepFreezeStill>("freeze_still", "FreezeStill"),
               json::struct_variant<StepSaveReplay>("save_replay", "SaveReplay"),
               json::struct_variant<StepToggleItem>("toggle_item", "ToggleItem"),
               json::struct_variant<StepRestartItem>("restart_item", "RestartItem"),
               json::struct_variant<StepToggleFilter>("toggle_filter", "ToggleFilter"),
               json::struct_variant<StepReplayFilter>("replay_filter", "ReplayFilter"),
               json::struct_variant<StepRewindFilter>("rewind_filter", "RewindFilter"),
               json::struct_variant<StepSetMuted>("set_muted", "SetMuted"),
               json::struct_variant<StepSetVolume>("set_volume", "SetVolume"),
               json::struct_variant<StepRestartMedia>("restart_media", "RestartMedia"),
               json::struct_variant<StepOutput>("output", "Output"),
               json::struct_variant<StepWaitTransition>("wait_transition", "WaitTransition"),
               json::struct_variant<StepSetVariable>("set_variable", "SetVariable"),
               json::struct_variant<StepAssign>("assign", "Assign"),
               json::struct_variant<StepWaitUntil>("wait_until", "WaitUntil"),
               json::struct_variant<StepRepeat>("repeat", "Repeat"),
               json::struct_variant<StepWhile>("while", "While"),
               json::struct_variant<StepFor>("for", "For"),
               json::struct_variant<StepStop>("stop", "Stop"),
               json::struct_variant<StepLabel>("label", "Label"),
               json::struct_variant<StepIf>("if", "If"),
               json::struct_variant<StepSetPluginSetting>("set_plugin_setting", "SetPluginSetting"),
               json::struct_variant<StepTriggerPluginAction>("trigger_plugin_action",
                                                             "TriggerPluginAction"),
               json::struct_variant<StepTimer>("timer", "Timer"),
               json::struct_variant<StepClipWall>("clip_wall", "ClipWall"),
               json::struct_variant<StepClipWallPick>("clip_wall_pick", "ClipWallPick"),
               json::struct_variant<StepFreeze>("freeze", "Freeze"),
               json::struct_variant<StepNeonSign>("neon_sign", "NeonSign"),
               json::struct_variant<StepNeonBurst>("neon_burst", "NeonBurst"),
               json::struct_variant<StepNeonColors>("neon_colors", "NeonColors"))
        .with_options(automation_read_options);
}

// The tags of the known kinds, in order: the index of a tag is its kind's index in `Step`.
extern const std::array<std::string_view, known_step_kinds> step_tags;

// The tag of a known step; empty for an unknown one (its tag is in its object).
std::string_view step_tag(const Step& step);

// The kind a tag value names: a string naming one of the known kinds, else the invalid-type
// error expecting "variant identifier" or the unknown-variant error listing the 39 tags.
json::Read<size_t> read_step_tag(const json::Value& tag);

// A known step from an object whose text "kind" names its kind; the kind's members are read from
// the same object and the others ignored. A kind naming no known step fails with the
// unknown-variant error.
json::Read<Step> read_step(const json::Value& value, int allowance = json::max_nesting);

// One step entry: an object with a text "kind" ("a condition, step or trigger needs a kind"
// otherwise); a kind nobody knows is kept whole as `StepUnknown`; a known kind is read with
// read_step, whose error comes back unchanged. `allowance` is the nesting levels left where the
// value stands in the message it came from (json::read_nested_value); a step of its own has all.
json::Read<Step> deserialize_step(const json::Value& value, int allowance = json::max_nesting);

// A JSON array of step entries, in order; the first that fails fails the list.
json::Read<std::vector<Step>> read_step_list(const json::Value& value);

// The step as compact JSON text, and as a document value (members in ascending key order).
Result<std::string> write_step(const Step& step);
Result<json::Value> step_value(const Step& step);

}  // namespace tandra

namespace tandra::json {

// Every form a step arrives in is first made a value, then read by deserialize_step; an error
// read from text takes the position past the step.
template <>
struct Codec<tandra::Step> {
    template <typename In>
    static Read<void> read(In& in, tandra::Step& out) {
        Value value = TRY(in.read_raw());
        auto step = tandra::deserialize_step(value, in.allowance());
        if (!step) {
            return std::unexpected(in.fail(std::move(step).error()));
        }
        out = std::move(*step);
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const tandra::Step& v);
    static Result<Value> write_document(DocWriter& w, const tandra::Step& v);
};

}  // namespace tandra::json
