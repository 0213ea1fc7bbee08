#include "model/edit/audio/audio_smart_defaults.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "model/audio/audio_placement_guess.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

// Folder groups by case-folded name: the existing ones, then those the plan creates.
class Folders {
  public:
    explicit Folders(const ModelState& state) {
        for (const auto& [id, group] : state.audio_groups) {
            if (group->kind == AudioGroupKind::folder) {
                by_name_.try_emplace(fold_case(group->name), id);
            }
        }
    }

    // The folder's id, with the command that creates it when it is new.
    Uuid find_or_create(const std::string& name, std::vector<Command>& commands) {
        auto [entry, created] = by_name_.try_emplace(fold_case(name), Uuid{});
        if (created) {
            entry->second = new_id();
            commands.emplace_back(commands::CreateAudioGroup{
                .id = entry->second, .name = name, .kind = AudioGroupKind::folder,
                .send_visibility = std::nullopt});
        }
        return entry->second;
    }

  private:
    std::map<std::string, Uuid> by_name_;
};

}  // namespace

std::vector<Command> plan_audio_smart_defaults(const ModelState& state,
                                               std::span<const Uuid> sources, bool folders) {
    std::vector<const Source*> listed;
    if (sources.empty()) {
        for (const auto& [id, source] : state.sources) {
            listed.push_back(source.get());
        }
    } else {
        for (const Uuid& id : sources) {
            if (const Shared<Source>* source = state.sources.find(id)) {
                listed.push_back(source->get());
            }
        }
    }

    std::vector<Command> commands;
    Folders groups(state);
    for (const Source* source : listed) {
        if (!source->audio) {
            continue;
        }
        const AudioPlacementGuess guess =
            guess_audio_placement(source->type_id, source->name.text());
        if (source->audio->visibility != guess.visibility) {
            commands.emplace_back(commands::SetAudio{
                .source = source->id, .field = audio_fields::Visibility{guess.visibility}});
        }
        if (folders && guess.folder) {
            const Uuid folder = groups.find_or_create(*guess.folder, commands);
            if (source->audio->group != folder) {
                commands.emplace_back(commands::SetAudio{
                    .source = source->id, .field = audio_fields::Group{folder}});
            }
        }
    }
    return commands;
}

}  // namespace tandra
