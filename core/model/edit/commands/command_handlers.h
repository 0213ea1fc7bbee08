#pragma once
// The handlers behind apply_command, one overload per command; each family of commands has its
// own file (command_sources.cpp, ...). Private to the edit command bus. Each takes its record by
// reference, to keep or move from: taken by value, every record would be moved and destroyed in
// apply_command's file, which alone then built the special members of all of them.

#include "base/clock.h"
#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "model/state/model_state.h"

namespace tandra::command_handlers {

// Sources, names and aliases.
CommandOutcome apply(ModelState& state, commands::CreateSource&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::Rename&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ClearAlias&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetNameRaw&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReplaceAliases&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetReplacedNames&& command, const Clock& clock);

// Source settings and typing.
CommandOutcome apply(ModelState& state, commands::SetProperty&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSourceRaw&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::TypeText&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::FinishTyping&& command, const Clock& clock);

// Scenes and the scene list.
CommandOutcome apply(ModelState& state, commands::CreateScene&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DuplicateScene&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateSplitRow&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MoveScene&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateSceneDivider&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetDividerName&& command, const Clock& clock);

// Layers of a scene.
CommandOutcome apply(ModelState& state, commands::AddItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReorderItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestartItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemRaw&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetNextItemId&& command, const Clock& clock);

// Deletion and restoration.
CommandOutcome apply(ModelState& state, commands::DeleteNode&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreDeleted&& command, const Clock& clock);

// Filter chains.
CommandOutcome apply(ModelState& state, commands::AddFilter&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveFilter&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MoveFilter&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetFilterEnabled&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RenameFilter&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::FadeFilterProperty&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetFilterProperty&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetFiltersRaw&& command, const Clock& clock);

// The source a layer shows.
CommandOutcome apply(ModelState& state, commands::ReplaceItemSource&& command, const Clock& clock);

// Canvases.
CommandOutcome apply(ModelState& state, commands::SetCanvasResolution&& command,
                     const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetCanvasFps&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::AddCanvas&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetCanvasPresence&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetCanvasProgram&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreCanvas&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveCanvas&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreCanvasNode&& command, const Clock& clock);

// Program, preview and transitions.
CommandOutcome apply(ModelState& state, commands::SetProgram&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetProgramWith&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ClearProgram&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetPreview&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetTransition&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSceneTransition&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetPairTransition&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetMoveItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSavedTransitions&& command,
                     const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetTransitionAudio&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetObsReplayOff&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetVcamScene&& command, const Clock& clock);

// Layouts.
CommandOutcome apply(ModelState& state, commands::CreateLayout&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveLayout&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UnlinkItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetLayoutFrame&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetLayoutRaw&& command, const Clock& clock);
// Layers: several scenes at once, placement, look and flags.
CommandOutcome apply(ModelState& state, commands::AddToScenes&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetTransform&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetCrop&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::NudgeItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::LockFullCanvas&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UnlockPlacement&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemLook&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemVisible&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemLocked&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemBlend&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemOpacity&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemLabel&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemKeepAspect&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemFreezeOnAir&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemClip&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemTransition&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MoveToPlacement&& command, const Clock& clock);

// Where a layer goes in `items` (the list without it) when `requested` is asked for: pinned
// layers stay in one run at the end of the list, the others in front of it.
size_t pinned_position(const std::vector<Item>& items, uint64_t requested, bool pinned);

// The add_item commands (behind any layout copies they need) that put a copy of `item` into
// each scene; reads only.
std::expected<std::vector<Command>, CommandError> plan_add_to_scenes(
    const ModelState& state, const Uuid& canvas, const std::vector<Uuid>& scenes, const Item& item,
    ScenePlacement place);
// Automation rules and picture detectors.
CommandOutcome apply(ModelState& state, commands::CreateRule&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UpdateRule&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DeleteRule&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetRuleEnabled&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateDetector&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UpdateDetector&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DeleteDetector&& command, const Clock& clock);
// Sound of sources and scenes, and the mixer's audio groups.
CommandOutcome apply(ModelState& state, commands::SetAudio&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSourceNoAudio&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::AddAudio&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetCaptureSound&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetAudioPresence&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSceneNoAudio&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateAudioGroup&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UpdateAudioGroup&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DeleteAudioGroup&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreAudioGroup&& command, const Clock& clock);

// Live actions on sources and filters.
CommandOutcome apply(ModelState& state, commands::SwitchSource&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReplayFilter&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RewindFilter&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::Timer&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ClipWall&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::NeonSign&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::NeonBurst&& command, const Clock& clock);

// Sources across the whole collection: removal, merging and release.
CommandOutcome apply(ModelState& state, commands::RemoveSourceEverywhere&& command,
                     const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MergeSources&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReleaseSources&& command, const Clock& clock);

// A layer's saved framings.
CommandOutcome apply(ModelState& state, commands::SaveFraming&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UpdateFraming&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DeleteFraming&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MoveToFraming&& command, const Clock& clock);

// Library items and dynamic duplicates, neon palettes.
CommandOutcome apply(ModelState& state, commands::AddLibraryItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveLibraryItem&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DuplicateDynamic&& command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetNeonPalettes&& command, const Clock& clock);

}  // namespace tandra::command_handlers

namespace tandra {

// Whether the scene shows the target: through its layers, nested scenes and the tiles of the
// clip walls it shows. Each scene (and wall) is searched once, so scenes that show each other
// end the search; `visited` collects them.
bool scene_shows_node(const ModelState& state, const Uuid& scene, const Uuid& target,
                      IdSet& visited);

// The checks of a clip-wall operation on the wall `wall`, the first refusal winning.
std::expected<void, CommandError> check_wall_op(const ModelState& state, const Uuid& wall,
                                                const ClipWallOp& op);

}  // namespace tandra
