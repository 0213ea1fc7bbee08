#pragma once
// `Command`: one edit of the collection, tagged by "cmd". Each alternative is a plain record of
// the command's fields; the edit command bus applies them (command_apply.h).

#include <concepts>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/record.h"
#include "json/record_out_of_line.h"
#include "model/records/values/alias_entry.h"
#include "model/records/sources/audio_settings.h"
#include "model/commands/command_deleted_node.h"
#include "model/commands/command_read_options.h"
#include "model/commands/commands_add_to_scenes.h"
#include "model/commands/commands_audio.h"
#include "model/commands/commands_canvas.h"
#include "model/commands/commands_deletion.h"
#include "model/commands/commands_filters.h"
#include "model/commands/commands_framing.h"
#include "model/commands/commands_item_look.h"
#include "model/commands/commands_item_source.h"
#include "model/commands/commands_item_transform.h"
#include "model/commands/commands_items.h"
#include "model/commands/commands_layout.h"
#include "model/commands/commands_library.h"
#include "model/commands/commands_live.h"
#include "model/commands/commands_neon.h"
#include "model/commands/commands_program.h"
#include "model/commands/commands_rules.h"
#include "model/commands/commands_scenes.h"
#include "model/commands/commands_sources.h"
#include "model/commands/commands_sources_release.h"
#include "model/records/layers/item.h"
#include "model/state/model_queries.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"

namespace tandra {

// Every command record, in the variant's order: the catalogue's, with the commands not built yet
// left out, so the index of an alternative is not its catalogue number. The variant and its
// constructors are generated from this one list: X(Record) once for each record.
#define TANDRA_COMMAND_RECORDS(X)                                                                  \
    /* Sources, names, scenes, layers, deletion and filters. */                                    \
    X(CreateSource)                                                                                \
    X(CreateScene) X(DuplicateScene) X(DeleteNode) X(Rename) X(CreateSplitRow) X(ClearAlias)       \
        X(SetProperty) X(TypeText) X(FinishTyping) X(AddItem) X(RemoveItem) X(ReorderItem)         \
            X(RestartItem) X(MoveScene) X(CreateSceneDivider) X(SetDividerName) X(RestoreDeleted)  \
                X(SetNameRaw) X(ReplaceAliases) X(RestoreItem) X(SetItemRaw) X(SetSourceRaw) X(    \
                    SetNextItemId) X(SetReplacedNames) X(AddFilter) X(RemoveFilter) X(MoveFilter)  \
                    X(SetFilterEnabled) X(RenameFilter) X(FadeFilterProperty) X(SetFilterProperty) \
                        X(SetFiltersRaw)                                                           \
                            X(ReplaceItemSource) /* Canvases, program and transitions, layouts. */ \
        X(SetCanvasResolution) X(SetCanvasFps) X(SetProgram) X(SetProgramWith) X(SetPreview)       \
            X(SetTransition) X(SetSceneTransition) X(SetPairTransition) X(SetMoveItem)             \
                X(SetSavedTransitions) X(SetTransitionAudio) X(SetObsReplayOff) X(SetVcamScene)    \
                    X(AddCanvas) X(SetCanvasPresence) X(SetCanvasProgram) X(CreateLayout)          \
                        X(RemoveLayout) X(UnlinkItem) X(SetLayoutFrame) X(RestoreCanvas)           \
                            X(SetLayoutRaw) X(RemoveCanvas) X(RestoreCanvasNode)                   \
                                X(ClearProgram) /* Layers: several scenes at once, placement, look \
                                                   and flags. */                                   \
        X(AddToScenes) X(SetTransform) X(SetCrop) X(NudgeItem) X(LockFullCanvas) X(                \
            UnlockPlacement) X(SetItemLook) X(SetItemVisible) X(SetItemLocked) X(SetItemBlend)     \
            X(SetItemOpacity) X(SetItemLabel) X(SetItemKeepAspect) X(SetItemFreezeOnAir)           \
                X(SetItemClip) X(SetItemTransition) X(MoveToPlacement) X(CreateRule) X(UpdateRule) \
                    X(DeleteRule) X(SetRuleEnabled) X(CreateDetector) X(UpdateDetector)            \
                        X(DeleteDetector) X(SetAudio) X(SetSourceNoAudio) X(AddAudio)              \
                            X(SetCaptureSound) X(SetAudioPresence) X(SetSceneNoAudio)              \
                                X(CreateAudioGroup) X(UpdateAudioGroup) X(DeleteAudioGroup)        \
                                    X(RestoreAudioGroup) X(SwitchSource) X(ReplayFilter)           \
                                        X(RewindFilter) X(Timer) X(ClipWall) X(NeonSign) X(        \
                                            NeonBurst) /* Sources across the whole collection. */  \
        X(RemoveSourceEverywhere) X(MergeSources)                                                  \
            X(ReleaseSources) /* A layer's saved framings. */                                      \
        X(SaveFraming) X(UpdateFraming) X(DeleteFraming)                                           \
            X(MoveToFraming) /* Library items and dynamic duplicates, neon palettes. */            \
        X(AddLibraryItem) X(RemoveLibraryItem) X(DuplicateDynamic) X(SetNeonPalettes)

namespace detail {
// std::variant of the types after the first: the list below puts a comma before every record.
template <typename Ignored, typename... Records>
struct VariantOfRest {
    using type = std::variant<Records...>;
};
}  // namespace detail

#define TANDRA_COMMAND_ALTERNATIVE(Record) , commands::Record
using CommandVariant =
    detail::VariantOfRest<void TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_ALTERNATIVE)>::type;
#undef TANDRA_COMMAND_ALTERNATIVE

struct Command : CommandVariant {
    // One plain constructor from each record, defined once (command_copies.cpp and
    // command_moves.cpp): the variant's own converting constructor template ran overload
    // resolution over every alternative, and built the storage one nesting level per
    // alternative, in each file that made a command from a record.
#define TANDRA_COMMAND_FROM_RECORD(Record)   \
    Command(const commands::Record& record); \
    Command(commands::Record&& record);
    TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_FROM_RECORD)
#undef TANDRA_COMMAND_FROM_RECORD

    // Out of line: copying or moving a variant this wide instantiates one constructor per
    // alternative and nesting level, which made every file that copies a command huge.
    Command();
    Command(const Command& other);
    Command(Command&& other) noexcept;
    Command& operator=(const Command& other);
    Command& operator=(Command&& other) noexcept;
    ~Command();

    // As the variant compares, out of line (command_equality.cpp): the variant's own comparison
    // built every record's comparison in each file that compared two commands.
    friend bool operator==(const Command& a, const Command& b);
};
// Built through Self, so only the files that read or write a command compile the table.
template <std::same_as<Command> Self>
constexpr auto describe(json::As<Self>) {
    using namespace commands;
    return json::internally_tagged<Self>(
        "Command", "cmd", json::struct_variant<CreateSource>("create_source", "CreateSource"),
        json::struct_variant<CreateScene>("create_scene", "CreateScene"),
        json::struct_variant<DuplicateScene>("duplicate_scene", "DuplicateScene"),
        json::struct_variant<DeleteNode>("delete_node", "DeleteNode"),
        json::struct_variant<Rename>("rename", "Rename"),
        json::struct_variant<CreateSplitRow>("create_split_row", "CreateSplitRow"),
        json::struct_variant<ClearAlias>("clear_alias", "ClearAlias"),
        json::struct_variant<SetProperty>("set_property", "SetProperty"),
        json::struct_variant<TypeText>("type_text", "TypeText"),
        json::struct_variant<FinishTyping>("finish_typing", "FinishTyping"),
        json::struct_variant<AddItem>("add_item", "AddItem"),
        json::struct_variant<RemoveItem>("remove_item", "RemoveItem"),
        json::struct_variant<ReorderItem>("reorder_item", "ReorderItem"),
        json::struct_variant<RestartItem>("restart_item", "RestartItem"),
        json::struct_variant<MoveScene>("move_scene", "MoveScene"),
        json::struct_variant<CreateSceneDivider>("create_scene_divider", "CreateSceneDivider"),
        json::struct_variant<SetDividerName>("set_divider_name", "SetDividerName"),
        json::struct_variant<RestoreDeleted>("restore_deleted", "RestoreDeleted"),
        json::struct_variant<SetNameRaw>("set_name_raw", "SetNameRaw"),
        json::struct_variant<ReplaceAliases>("replace_aliases", "ReplaceAliases"),
        json::struct_variant<RestoreItem>("restore_item", "RestoreItem"),
        json::struct_variant<SetItemRaw>("set_item_raw", "SetItemRaw"),
        json::struct_variant<SetSourceRaw>("set_source_raw", "SetSourceRaw"),
        json::struct_variant<SetNextItemId>("set_next_item_id", "SetNextItemId"),
        json::struct_variant<SetReplacedNames>("set_replaced_names", "SetReplacedNames"),
        json::struct_variant<AddFilter>("add_filter", "AddFilter"),
        json::struct_variant<RemoveFilter>("remove_filter", "RemoveFilter"),
        json::struct_variant<MoveFilter>("move_filter", "MoveFilter"),
        json::struct_variant<SetFilterEnabled>("set_filter_enabled", "SetFilterEnabled"),
        json::struct_variant<RenameFilter>("rename_filter", "RenameFilter"),
        json::struct_variant<FadeFilterProperty>("fade_filter_property", "FadeFilterProperty"),
        json::struct_variant<SetFilterProperty>("set_filter_property", "SetFilterProperty"),
        json::struct_variant<SetFiltersRaw>("set_filters_raw", "SetFiltersRaw"),
        json::struct_variant<ReplaceItemSource>("replace_item_source", "ReplaceItemSource"),
        json::struct_variant<SetCanvasResolution>("set_canvas_resolution", "SetCanvasResolution"),
        json::struct_variant<SetCanvasFps>("set_canvas_fps", "SetCanvasFps"),
        json::struct_variant<SetProgram>("set_program", "SetProgram"),
        json::struct_variant<SetProgramWith>("set_program_with", "SetProgramWith"),
        json::struct_variant<SetPreview>("set_preview", "SetPreview"),
        json::struct_variant<SetTransition>("set_transition", "SetTransition"),
        json::struct_variant<SetSceneTransition>("set_scene_transition", "SetSceneTransition"),
        json::struct_variant<SetPairTransition>("set_pair_transition", "SetPairTransition"),
        json::struct_variant<SetMoveItem>("set_move_item", "SetMoveItem"),
        json::struct_variant<SetSavedTransitions>("set_saved_transitions", "SetSavedTransitions"),
        json::struct_variant<SetTransitionAudio>("set_transition_audio", "SetTransitionAudio"),
        json::struct_variant<SetObsReplayOff>("set_obs_replay_off", "SetObsReplayOff"),
        json::struct_variant<SetVcamScene>("set_vcam_scene", "SetVcamScene"),
        json::struct_variant<AddCanvas>("add_canvas", "AddCanvas"),
        json::struct_variant<SetCanvasPresence>("set_canvas_presence", "SetCanvasPresence"),
        json::struct_variant<SetCanvasProgram>("set_canvas_program", "SetCanvasProgram"),
        json::struct_variant<CreateLayout>("create_layout", "CreateLayout"),
        json::struct_variant<RemoveLayout>("remove_layout", "RemoveLayout"),
        json::struct_variant<UnlinkItem>("unlink_item", "UnlinkItem"),
        json::struct_variant<SetLayoutFrame>("set_layout_frame", "SetLayoutFrame"),
        json::struct_variant<RestoreCanvas>("restore_canvas", "RestoreCanvas"),
        json::struct_variant<SetLayoutRaw>("set_layout_raw", "SetLayoutRaw"),
        json::struct_variant<RemoveCanvas>("remove_canvas", "RemoveCanvas"),
        json::struct_variant<RestoreCanvasNode>("restore_canvas_node", "RestoreCanvasNode"),
        json::struct_variant<ClearProgram>("clear_program", "ClearProgram"),
        // Layers: several scenes at once, placement, look and flags.
        json::struct_variant<AddToScenes>("add_to_scenes", "AddToScenes"),
        json::struct_variant<SetTransform>("set_transform", "SetTransform"),
        json::struct_variant<SetCrop>("set_crop", "SetCrop"),
        json::struct_variant<NudgeItem>("nudge_item", "NudgeItem"),
        json::struct_variant<LockFullCanvas>("lock_full_canvas", "LockFullCanvas"),
        json::struct_variant<UnlockPlacement>("unlock_placement", "UnlockPlacement"),
        json::struct_variant<SetItemLook>("set_item_look", "SetItemLook"),
        json::struct_variant<SetItemVisible>("set_item_visible", "SetItemVisible"),
        json::struct_variant<SetItemLocked>("set_item_locked", "SetItemLocked"),
        json::struct_variant<SetItemBlend>("set_item_blend", "SetItemBlend"),
        json::struct_variant<SetItemOpacity>("set_item_opacity", "SetItemOpacity"),
        json::struct_variant<SetItemLabel>("set_item_label", "SetItemLabel"),
        json::struct_variant<SetItemKeepAspect>("set_item_keep_aspect", "SetItemKeepAspect"),
        json::struct_variant<SetItemFreezeOnAir>("set_item_freeze_on_air", "SetItemFreezeOnAir"),
        json::struct_variant<SetItemClip>("set_item_clip", "SetItemClip"),
        json::struct_variant<SetItemTransition>("set_item_transition", "SetItemTransition"),
        json::struct_variant<MoveToPlacement>("move_to_placement", "MoveToPlacement"),
        json::struct_variant<CreateRule>("create_rule", "CreateRule"),
        json::struct_variant<UpdateRule>("update_rule", "UpdateRule"),
        json::struct_variant<DeleteRule>("delete_rule", "DeleteRule"),
        json::struct_variant<SetRuleEnabled>("set_rule_enabled", "SetRuleEnabled"),
        json::struct_variant<CreateDetector>("create_detector", "CreateDetector"),
        json::struct_variant<UpdateDetector>("update_detector", "UpdateDetector"),
        json::struct_variant<DeleteDetector>("delete_detector", "DeleteDetector"),
        json::struct_variant<SetAudio>("set_audio", "SetAudio"),
        json::struct_variant<SetSourceNoAudio>("set_source_no_audio", "SetSourceNoAudio"),
        json::struct_variant<AddAudio>("add_audio", "AddAudio"),
        json::struct_variant<SetCaptureSound>("set_capture_sound", "SetCaptureSound"),
        json::struct_variant<SetAudioPresence>("set_audio_presence", "SetAudioPresence"),
        json::struct_variant<SetSceneNoAudio>("set_scene_no_audio", "SetSceneNoAudio"),
        json::struct_variant<CreateAudioGroup>("create_audio_group", "CreateAudioGroup"),
        json::struct_variant<UpdateAudioGroup>("update_audio_group", "UpdateAudioGroup"),
        json::struct_variant<DeleteAudioGroup>("delete_audio_group", "DeleteAudioGroup"),
        json::struct_variant<RestoreAudioGroup>("restore_audio_group", "RestoreAudioGroup"),
        json::struct_variant<SwitchSource>("switch_source", "SwitchSource"),
        json::struct_variant<ReplayFilter>("replay_filter", "ReplayFilter"),
        json::struct_variant<RewindFilter>("rewind_filter", "RewindFilter"),
        json::struct_variant<Timer>("timer", "Timer"),
        json::struct_variant<ClipWall>("clip_wall", "ClipWall"),
        json::struct_variant<NeonSign>("neon_sign", "NeonSign"),
        json::struct_variant<NeonBurst>("neon_burst", "NeonBurst"),
        // Sources across the whole collection.
        json::struct_variant<RemoveSourceEverywhere>("remove_source_everywhere",
                                                     "RemoveSourceEverywhere"),
        json::struct_variant<MergeSources>("merge_sources", "MergeSources"),
        json::struct_variant<ReleaseSources>("release_sources", "ReleaseSources"),
        // A layer's saved framings.
        json::struct_variant<SaveFraming>("save_framing", "SaveFraming"),
        json::struct_variant<UpdateFraming>("update_framing", "UpdateFraming"),
        json::struct_variant<DeleteFraming>("delete_framing", "DeleteFraming"),
        json::struct_variant<MoveToFraming>("move_to_framing", "MoveToFraming"),
        // Library items and dynamic duplicates, neon palettes.
        json::struct_variant<AddLibraryItem>("add_library_item", "AddLibraryItem"),
        json::struct_variant<RemoveLibraryItem>("remove_library_item", "RemoveLibraryItem"),
        json::struct_variant<DuplicateDynamic>("duplicate_dynamic", "DuplicateDynamic"),
        json::struct_variant<SetNeonPalettes>("set_neon_palettes", "SetNeonPalettes"))
        .with_options(command_read_options);
}

// The "cmd" word of the command, e.g. "set_name_raw".
std::string_view command_name(const Command& command);

// Only undo and redo may run these: they carry whole records as they were and skip the checks.
bool is_internal_command(const Command& command);

// Only the front end's own edits may send these: a remote app may not grant itself a permission.
bool is_ui_only_command(const Command& command);

// Drive playback rather than edit the collection: a transaction of only these leaves no undo step.
bool is_live_command(const Command& command);

}  // namespace tandra

// Its codec is compiled once, in command_codec.cpp.
TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::Command)
