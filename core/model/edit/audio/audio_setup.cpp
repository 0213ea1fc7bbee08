#include "model/edit/audio/audio_setup.h"

#include <map>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "model/audio/audio_placement_guess.h"
#include "model/records/values/new_id.h"
#include "model/usage/sort_order.h"

namespace tandra {

namespace {

const AudioGroup* group_of(const ModelState& state, const AudioSettings& audio) {
    if (!audio.group) {
        return nullptr;
    }
    const Shared<AudioGroup>* group = state.audio_groups.find(*audio.group);
    return group != nullptr ? group->get() : nullptr;
}

class SetupPlanner {
  public:
    SetupPlanner(const ModelState& state, bool assign_groups)
        : state_(state), assign_groups_(assign_groups) {}

    void suggest(const Source& source) {
        const AudioSettings& audio = *source.audio;
        const AudioPlacementGuess guess = guess_audio_placement(source.type_id, source.name.text());
        if (guess.visibility != audio.visibility) {
            set(source.id, audio_fields::Visibility{guess.visibility});
        }
        if (!assign_groups_) {
            return;
        }
        const AudioGroup* current = group_of(state_, audio);
        if (current != nullptr && current->kind == AudioGroupKind::send) {
            return;  // a send group is the user's routing, not a folder to tidy
        }
        if (guess.folder) {
            const Uuid target = folder_named(*guess.folder);
            if (current == nullptr || current->id != target) {
                set(source.id, audio_fields::Group{target});
            }
        } else if (current != nullptr) {
            set(source.id, audio_fields::Group{std::nullopt});
        }
    }

    std::vector<Command> take() && {
        put_group_creations_first(commands_, [](const Command& command) {
            return std::holds_alternative<commands::CreateAudioGroup>(command);
        });
        return std::move(commands_);
    }

  private:
    void set(const Uuid& source, AudioField field) {
        commands_.push_back(commands::SetAudio{.source = source, .field = std::move(field)});
    }

    // The first folder of that name in any ASCII case, else one made once in this run.
    Uuid folder_named(std::string_view name) {
        for (const auto& [id, group] : state_.audio_groups) {
            if (group->kind == AudioGroupKind::folder &&
                equal_ignoring_ascii_case(group->name, name)) {
                return id;
            }
        }
        const auto made = made_.find(name);
        if (made != made_.end()) {
            return made->second;
        }
        const Uuid id = new_id();
        made_.emplace(std::string(name), id);
        commands_.push_back(commands::CreateAudioGroup{.id = id,
                                                       .name = std::string(name),
                                                       .kind = AudioGroupKind::folder,
                                                       .send_visibility = std::nullopt});
        return id;
    }

    const ModelState& state_;
    bool assign_groups_;
    std::vector<Command> commands_;
    std::map<std::string, Uuid, std::less<>> made_;
};

}  // namespace

Result<std::vector<Command>> suggest_audio_setup(const ModelState& state,
                                                 const std::optional<std::vector<Uuid>>& ids,
                                                 bool assign_groups) {
    SetupPlanner planner(state, assign_groups);
    if (ids) {
        // Checked before anything is suggested: a refused request proposes nothing.
        std::vector<const Source*> sources;
        for (const Uuid& id : *ids) {
            const Shared<Source>* source = state.sources.find(id);
            if (source == nullptr || !(*source)->audio) {
                return fail("source " + uuid_text(id) + " has no sound");
            }
            sources.push_back(source->get());
        }
        for (const Source* source : sources) {
            planner.suggest(*source);
        }
    } else {
        for (const auto& [id, source] : state.sources) {
            if (source->audio) {
                planner.suggest(*source);
            }
        }
    }
    return std::move(planner).take();
}

}  // namespace tandra
