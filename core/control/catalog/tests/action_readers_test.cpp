// The readers actions share, over one small collection and a stand-in host: each finds what it
// names by id or name and otherwise fails with its code and message.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/catalog/action_readers.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/testing/fake_host.h"
#include "model/records/values/new_id.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::parse;

std::string outcome_of(const auto& result) {
    if (!result) {
        return std::to_string(result.error().code) + " " + result.error().message;
    }
    return "found";
}

struct Collection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid mic = tandra::testing::add_source(state, "Mic");
    Uuid card = tandra::testing::add_source(state, "Card");
    Uuid guests = new_id();
    Uuid music = new_id();

    Collection() {
        Source with_sound = **state.sources.find(mic);
        with_sound.audio = AudioSettings{};
        with_sound.audio->gain_db = -6.0f;
        state.sources = state.sources.set(mic, share(with_sound));
        state.audio_groups = state.audio_groups.set(
            guests,
            share(AudioGroup{.id = guests, .name = "Guests", .kind = AudioGroupKind::send}));
        state.audio_groups =
            state.audio_groups.set(music, share(AudioGroup{.id = music, .name = "Music"}));
    }
};

TEST(ActionReaders, AnAudioInputIsASourceWithSound) {
    const Collection collection;
    const auto found = resolve_audio_input(collection.state, parse("{\"input\":\" Mic \"}"));
    ASSERT_TRUE(found) << outcome_of(found);
    EXPECT_EQ(found->source, collection.mic);
    EXPECT_EQ(found->audio.gain_db, -6.0f);
    struct Case {
        std::string_view params;
        std::string outcome;
    };
    for (const Case& c : std::vector<Case>{
             {"{\"input\":\"Card\"}", "-32602 that source has no sound"},
             {"{\"input\":\"Intro\"}", "-32011 \"Intro\" is a scene, not a source"},
             {"{\"input\":\"Nobody\"}", "-32011 no source \"Nobody\""},
             {"{}", "-32011 no source \"\""},
             {"{\"input\":7}", "-32011 no source \"\""},
         }) {
        EXPECT_EQ(outcome_of(resolve_audio_input(collection.state, parse(c.params))), c.outcome)
            << c.params;
    }
}

TEST(ActionReaders, AnAudioBusIsFoundByIdOrByNameIgnoringAsciiCase) {
    const Collection collection;
    EXPECT_EQ(resolve_audio_bus(collection.state, " " + uuid_text(collection.guests) + " "),
              collection.guests);
    EXPECT_EQ(resolve_audio_bus(collection.state, "mUSIC"), collection.music);
    EXPECT_EQ(resolve_audio_bus(collection.state, "  guests\t"), collection.guests);
    EXPECT_EQ(outcome_of(resolve_audio_bus(collection.state, " Drums ")),
              "-32011 no audio folder or send \" Drums \"");
    // A source's id is no audio group's.
    EXPECT_EQ(outcome_of(resolve_audio_bus(collection.state, uuid_text(collection.mic))),
              "-32011 no audio folder or send \"" + uuid_text(collection.mic) + "\"");
}

TEST(ActionReaders, WithoutACollectionTheModelReadersAnswerNotNow) {
    ActionContext context{.host = std::make_shared<testing::FakeHost>(), .controller = nullptr};
    EXPECT_EQ(outcome_of(resolve_audio_input(context, parse("{\"input\":\"Mic\"}"))),
              "-32015 no collection is open");
    EXPECT_EQ(outcome_of(resolve_audio_bus(context, "Music")), "-32015 no collection is open");
}

TEST(ActionReaders, ADestinationIsFoundByItsExactIdOrItsTrimmedName) {
    auto host = std::make_shared<testing::FakeHost>();
    host->answer("list_destinations", parse("[{\"id\":\"platform:twitch\",\"name\":\"Twitch\"},"
                                            "{\"id\":\"Twitch\",\"name\":\"Backup server\"}]"));
    ActionContext context{.host = host, .controller = nullptr};
    EXPECT_EQ(resolve_destination(context, "Twitch").value_or("?"), "Twitch");  // an id first
    EXPECT_EQ(resolve_destination(context, " twitch ").value_or("?"), "platform:twitch");
    EXPECT_EQ(resolve_destination(context, "BACKUP SERVER").value_or("?"), "Twitch");
    EXPECT_EQ(outcome_of(resolve_destination(context, "kick")),
              "-32011 no destination \"kick\" (the destinations topic lists them)");
}

TEST(ActionReaders, SendVisibilityWordsAreExact) {
    EXPECT_EQ(parse_send_visibility("public"), AudioVisibility::public_);
    EXPECT_EQ(parse_send_visibility("hidden_drop_vod"), AudioVisibility::hidden_drop_vod);
    EXPECT_EQ(parse_send_visibility("not_sent"), AudioVisibility::not_sent);
    EXPECT_FALSE(parse_send_visibility("Public"));
    EXPECT_FALSE(parse_send_visibility("toggle_vod"));
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(ActionHelpers, ASettingsCommandAndANeonModeNameAreMadeAsClientsReadThem) {
    const Uuid node = new_id();
    const Command command = set_property_command(node, "speed", Value(1.5));
    const auto* set = std::get_if<commands::SetProperty>(&command);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->node, node);
    EXPECT_EQ(set->key, "speed");
    EXPECT_EQ(set->value, std::optional<Value>(Value(1.5)));

    const Uuid warm = new_id();
    const Uuid gone = new_id();
    const std::vector<NeonPalette> palettes = {
        NeonPalette{.id = warm, .name = "Warm ", .colors = {}}};
    EXPECT_EQ(neon_color_mode_name(PaletteRef(warm), palettes), "Warm ");
    EXPECT_EQ(neon_color_mode_name(PaletteRef(gone), palettes), uuid_text(gone));
    EXPECT_EQ(neon_color_mode_name(PaletteRef(BuiltinPalette::main_accent), palettes),
              "main_accent");
    EXPECT_EQ(neon_color_mode_name(PaletteRef(BuiltinPalette::fire), {}), "fire");
}

}  // namespace
}  // namespace tandra::control
