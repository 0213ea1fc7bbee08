#pragma once
// The handlers behind apply_command, one overload per command; each family of commands has its
// own file (command_sources.cpp, ...). Private to the edit command bus.

#include "base/clock.h"
#include "model/command.h"
#include "model/command_apply.h"
#include "model/model_state.h"

namespace tandra::command_handlers {

// Sources, names and aliases.
CommandOutcome apply(ModelState& state, commands::CreateSource command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::Rename command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ClearAlias command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetNameRaw command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReplaceAliases command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetReplacedNames command, const Clock& clock);

// Source settings and typing.
CommandOutcome apply(ModelState& state, commands::SetProperty command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSourceRaw command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::TypeText command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::FinishTyping command, const Clock& clock);

// Scenes and the scene list.
CommandOutcome apply(ModelState& state, commands::CreateScene command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DuplicateScene command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateSplitRow command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MoveScene command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateSceneDivider command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetDividerName command, const Clock& clock);

// Layers of a scene.
CommandOutcome apply(ModelState& state, commands::AddItem command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveItem command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReorderItem command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestartItem command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreItem command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetItemRaw command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetNextItemId command, const Clock& clock);

// Deletion and restoration.
CommandOutcome apply(ModelState& state, commands::DeleteNode command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreDeleted command, const Clock& clock);

// Filter chains.
CommandOutcome apply(ModelState& state, commands::AddFilter command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RemoveFilter command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::MoveFilter command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetFilterEnabled command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RenameFilter command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::FadeFilterProperty command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetFilterProperty command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetFiltersRaw command, const Clock& clock);

// The source a layer shows.
CommandOutcome apply(ModelState& state, commands::ReplaceItemSource command, const Clock& clock);

// Live actions on sources and filters.
CommandOutcome apply(ModelState& state, commands::SwitchSource command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ReplayFilter command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RewindFilter command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::Timer command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::ClipWall command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::NeonSign command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::NeonBurst command, const Clock& clock);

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
