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

// Sound of sources and scenes, and the mixer's audio groups.
CommandOutcome apply(ModelState& state, commands::SetAudio command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSourceNoAudio command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::AddAudio command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetCaptureSound command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetAudioPresence command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::SetSceneNoAudio command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::CreateAudioGroup command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::UpdateAudioGroup command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::DeleteAudioGroup command, const Clock& clock);
CommandOutcome apply(ModelState& state, commands::RestoreAudioGroup command, const Clock& clock);

}  // namespace tandra::command_handlers
