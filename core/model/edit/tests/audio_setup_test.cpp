#include "model/edit/audio/audio_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
namespace af = audio_fields;

class AudioSetup : public EditFixture {
  protected:
    Uuid sounding(std::string name, std::string type, std::optional<Uuid> group = std::nullopt,
                  AudioVisibility visibility = AudioVisibility::public_) {
        const Uuid id = new_id();
        AudioSettings audio;
        audio.gain_db = 0.0f;
        audio.group = group;
        audio.visibility = visibility;
        EXPECT_TRUE(committed(edit({commands::CreateSource{.id = id,
                                                           .type_id = std::move(type),
                                                           .name = std::move(name),
                                                           .props = {},
                                                           .audio = audio}})));
        return id;
    }
    Uuid group(std::string name, AudioGroupKind kind) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(edit({commands::CreateAudioGroup{
            .id = id, .name = std::move(name), .kind = kind, .send_visibility = std::nullopt}})));
        return id;
    }
    std::vector<Command> suggest(std::optional<std::vector<Uuid>> ids, bool assign_groups) {
        Result<std::vector<Command>> commands = suggest_audio_setup(state, ids, assign_groups);
        EXPECT_TRUE(commands.has_value());
        return commands.value_or(std::vector<Command>{});
    }
    static Command set(const Uuid& source, AudioField field) {
        return commands::SetAudio{.source = source, .field = std::move(field)};
    }
    static Uuid created_id(const Command& command) {
        return std::get<commands::CreateAudioGroup>(command).id;
    }
};

TEST_F(AudioSetup, MusicGetsAFolderMadeOnceBeforeTheSourcesJoinIt) {
    const Uuid spotify = sounding("Spotify", "tandra.audio_output");
    const Uuid playlist = sounding("Playlist", "tandra.media");
    const std::vector<Command> commands = suggest(std::nullopt, true);
    ASSERT_FALSE(commands.empty());
    const Uuid music = created_id(commands[0]);
    EXPECT_EQ(commands, (std::vector<Command>{
                            commands::CreateAudioGroup{.id = music,
                                                       .name = "Music",
                                                       .kind = AudioGroupKind::folder,
                                                       .send_visibility = std::nullopt},
                            set(spotify, af::Visibility{AudioVisibility::public_drop_vod}),
                            set(spotify, af::Group{music}),
                            set(playlist, af::Visibility{AudioVisibility::public_drop_vod}),
                            set(playlist, af::Group{music}),
                        }));

    // Once committed, the same request proposes nothing more.
    EXPECT_TRUE(committed(edit(commands)));
    EXPECT_EQ(suggest(std::nullopt, true), std::vector<Command>{});
}

TEST_F(AudioSetup, GroupsFollowTheSuggestionOnlyWhenAsked) {
    const Uuid folder = group("music", AudioGroupKind::folder);
    const Uuid send = group("Bus", AudioGroupKind::send);
    const Uuid in_folder = sounding("Radio", "tandra.audio_output");
    const Uuid sent = sounding("Song", "tandra.audio_output", send);
    const Uuid logo = sounding("Clock", "tandra.color", folder);
    const Uuid game = sounding("Game", "tandra.game_capture", new_id());  // no such group

    const std::vector<Command> commands = suggest(std::nullopt, true);
    ASSERT_FALSE(commands.empty());
    const Uuid game_folder = created_id(commands[0]);
    EXPECT_EQ(commands, (std::vector<Command>{
                            commands::CreateAudioGroup{.id = game_folder,
                                                       .name = "Game",
                                                       .kind = AudioGroupKind::folder,
                                                       .send_visibility = std::nullopt},
                            set(in_folder, af::Visibility{AudioVisibility::public_drop_vod}),
                            set(in_folder, af::Group{folder}),
                            set(sent, af::Visibility{AudioVisibility::public_drop_vod}),
                            set(logo, af::Group{std::nullopt}),
                            set(game, af::Group{game_folder}),
                        }));

    EXPECT_EQ(suggest(std::vector<Uuid>{sent, in_folder}, false),
              (std::vector<Command>{
                  set(sent, af::Visibility{AudioVisibility::public_drop_vod}),
                  set(in_folder, af::Visibility{AudioVisibility::public_drop_vod}),
              }));
}

TEST_F(AudioSetup, ASourceWithoutSoundRefusesTheRequest) {
    const Uuid mic = sounding("Radio", "tandra.audio_input");
    const Uuid logo = add_source("Logo");
    const Result<std::vector<Command>> refused =
        suggest_audio_setup(state, std::vector<Uuid>{mic, logo}, true);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "source " + uuid_text(logo) + " has no sound");
}

}  // namespace
}  // namespace tandra
