#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/record.h"
#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::without_committed;
namespace af = audio_fields;

constexpr float nanf = std::numeric_limits<float>::quiet_NaN();

class CommandAudio : public EditFixture {
  public:  // the case tables reach the fixture through lambdas
    CommandAudio() {
        mic = add_sounding("Mic");
        silent = add_source("Logo");
        game = add_source("Game", "tandra.game_capture");
        group = new_id();
        EXPECT_TRUE(committed(edit({commands::CreateAudioGroup{
            .id = group, .name = "Voices", .kind = AudioGroupKind::folder, .send_visibility = std::nullopt}})));
    }

    Uuid add_sounding(std::string name, std::string type = "tandra.audio_input") {
        const Uuid id = new_id();
        AudioSettings audio;
        audio.gain_db = 0.0f;
        EXPECT_TRUE(committed(edit({commands::CreateSource{
            .id = id, .type_id = std::move(type), .name = std::move(name), .props = {}, .audio = audio}})));
        return id;
    }
    Command set(const Uuid& source, AudioField field) {
        return commands::SetAudio{.source = source, .field = field};
    }
    const AudioSettings& audio(const Uuid& id) const { return *source(id).audio; }
    Uuid main_scene() const { return scene; }

    Uuid mic;
    Uuid silent;
    Uuid game;
    Uuid group;
};

// Every command, applied, undone and redone, must give back the saved state exactly.
TEST_F(CommandAudio, UndoAndRedoRestoreTheState) {
    const Uuid member = add_sounding("Guest");
    ASSERT_TRUE(committed(edit({set(member, af::Group{group}), set(mic, af::Group{group})})));
    struct Case {
        std::string name;
        std::function<Command(CommandAudio&)> command;
    };
    const std::vector<Case> cases = {
        {"gain", [](auto& f) { return f.set(f.mic, af::GainDb{-12.5f}); }},
        {"silent gain", [](auto& f) { return f.set(f.mic, af::GainDb{}); }},
        {"send", [](auto& f) { return f.set(f.mic, af::MonitorSend{{3, 0.25f}}); }},
        {"leave group", [](auto& f) { return f.set(f.mic, af::Group{}); }},
        {"no audio", [](auto& f) { return commands::SetSourceNoAudio{f.mic, true}; }},
        {"add audio", [](auto& f) { return commands::AddAudio{f.silent}; }},
        {"capture on", [](auto& f) { return commands::SetCaptureSound{f.game, true}; }},
        {"presence",
         [](auto& f) {
             return commands::SetAudioPresence{f.mic, audio_presences::DetectedSilent{"flat"}};
         }},
        {"scene flag", [](auto& f) { return commands::SetSceneNoAudio{f.main_scene(), true}; }},
        {"create group",
         [](auto&) {
             return commands::CreateAudioGroup{
                 .id = new_id(), .name = "Music", .kind = AudioGroupKind::send, .send_visibility = std::nullopt};
         }},
        {"update group",
         [](auto& f) {
             return commands::UpdateAudioGroup{{.id = f.group,
                                                .name = " Hosts ",
                                                .kind = AudioGroupKind::send,
                                                .send_visibility = AudioVisibility::public_drop_vod,
                                                .sort_order = 7}};
         }},
        {"delete group", [](auto& f) { return commands::DeleteAudioGroup{f.group}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_undo_redo({c.command(*this)});
    }
}

TEST_F(CommandAudio, SetAudioStoresCheckedValues) {
    struct Case {
        std::string name;
        AudioField field;
        std::function<void(AudioSettings&)> expect;
    };
    const std::vector<Case> cases = {
        {"gain top", af::GainDb{26}, [](auto& a) { a.gain_db = 26.0f; }},
        {"gain bottom", af::GainDb{-100}, [](auto& a) { a.gain_db = -100.0f; }},
        {"gain silent", af::GainDb{}, [](auto& a) { a.gain_db.reset(); }},
        {"sync ahead", af::SyncOffset{-20}, [](auto& a) { a.sync_offset = -20; }},
        {"sync behind", af::SyncOffset{20}, [](auto& a) { a.sync_offset = 20; }},
        {"send to bus 2 while off", af::MonitorSend{{2, 0.3f}},
         [](auto& a) { a.monitor_sends = std::array<float, 4>{0, 0.3f, 0, 0}; }},
        {"mode without sends", af::MonitorMode{Monitor::monitor_only},
         [](auto& a) { a.monitor = Monitor::monitor_only; }},
        {"group", af::Group{group}, [this](auto& a) { a.group = group; }},
        {"viewer volume", af::ViewerVolume{0}, [](auto& a) { a.viewer_volume = 0; }},
        {"tracks", af::Tracks{5}, [](auto& a) { a.tracks = 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSettings expected = audio(mic);
        c.expect(expected);
        // Left applied by the redo; undone again for the next case.
        const auto events = without_committed(edit_undo_redo({set(mic, c.field)}));
        EXPECT_EQ(events, std::vector<ChangeEvent>{AudioChangedEvent{mic}});
        EXPECT_EQ(audio(mic), expected);
        ASSERT_TRUE(committed(undo_last(state, history, clock)));
    }
}

// Bus 1 follows the monitoring mode; the other buses keep their levels.
TEST_F(CommandAudio, MonitorModeDrivesBusOne) {
    using Sends = std::array<float, 4>;
    ASSERT_TRUE(committed(edit({set(mic, af::MonitorMode{Monitor::monitor_only}),
                                set(mic, af::MonitorSend{{2, 0.3f}})})));
    EXPECT_EQ(audio(mic).monitor_sends, (Sends{1, 0.3f, 0, 0}));
    ASSERT_TRUE(committed(edit({set(mic, af::MonitorSend{{1, 0.7f}})})));
    const std::vector<std::pair<Monitor, Sends>> steps = {
        {Monitor::monitor_and_output, {0.7f, 0.3f, 0, 0}},
        {Monitor::off, {0, 0.3f, 0, 0}},
        {Monitor::monitor_only, {1, 0.3f, 0, 0}},
    };
    for (const auto& [mode, sends] : steps) {
        ASSERT_TRUE(committed(edit({set(mic, af::MonitorMode{mode})})));
        EXPECT_EQ(audio(mic).monitor_sends, sends);
    }
}

TEST_F(CommandAudio, RefusalsNameTheFault) {
    const Uuid nowhere = new_id();
    const Uuid taken = new_id();
    ASSERT_TRUE(committed(edit({commands::CreateAudioGroup{
        .id = taken, .name = "Sends", .kind = AudioGroupKind::send, .send_visibility = std::nullopt}})));
    using E = CommandError;
    auto range = [](std::string text) { return E{command_errors::ValueOutOfRange{text}}; };
    struct Case {
        std::string name;
        Command command;
        CommandError error;
    };
    const AudioGroup whole{.id = group,
                           .name = "  ",
                           .kind = AudioGroupKind::folder,
                           .send_visibility = AudioVisibility::public_,
                           .sort_order = 1};
    const std::vector<Case> cases = {
        {"gain", set(mic, af::GainDb{26.5f}), range("gain 26.5 dB")},
        {"gain nan", set(mic, af::GainDb{nanf}), range("gain NaN dB")},
        {"pan", set(mic, af::Pan{1.5f}), range("pan 1.5")},
        {"pan nan", set(mic, af::Pan{nanf}), range("pan NaN")},
        {"sync", set(mic, af::SyncOffset{20.5}), range("sync offset 20.5 s")},
        {"bus 0", set(mic, af::MonitorSend{{0, 0.5f}}), range("monitor bus 0, level 0.5")},
        {"bus 5", set(mic, af::MonitorSend{{5, 0.3f}}), range("monitor bus 5, level 0.3")},
        {"level", set(mic, af::MonitorSend{{2, -0.1f}}), range("monitor bus 2, level -0.1")},
        {"viewer", set(mic, af::ViewerVolume{2}), range("viewer volume 2")},
        {"unknown group", set(mic, af::Group{nowhere}), E{command_errors::UnknownNode{nowhere}}},
        {"no settings", set(silent, af::Muted{true}),
         E{command_errors::WrongKind{"source with audio"}}},
        {"unknown source", set(nowhere, af::Muted{true}), E{command_errors::UnknownNode{nowhere}}},
        {"presence unknown", commands::SetAudioPresence{nowhere, {}},
         E{command_errors::UnknownNode{nowhere}}},
        {"capture of a mic", commands::SetCaptureSound{mic, true},
         E{command_errors::WrongKind{"game or window capture"}}},
        {"scene unknown", commands::SetSceneNoAudio{nowhere, true},
         E{command_errors::UnknownNode{nowhere}}},
        {"group id of a source",
         commands::CreateAudioGroup{.id = mic, .name = "A", .kind = AudioGroupKind::folder, .send_visibility = std::nullopt},
         E{command_errors::DuplicateId{mic}}},
        {"group id of a group",
         commands::CreateAudioGroup{.id = taken, .name = "A", .kind = AudioGroupKind::folder, .send_visibility = std::nullopt},
         E{command_errors::DuplicateId{taken}}},
        {"blank name",
         commands::CreateAudioGroup{.id = nowhere, .name = " \t ", .kind = AudioGroupKind::send, .send_visibility = std::nullopt},
         E{command_errors::InvalidName{"a group needs a name"}}},
        {"folder not sent",
         commands::CreateAudioGroup{.id = nowhere,
                                    .name = "A",
                                    .kind = AudioGroupKind::folder,
                                    .send_visibility = AudioVisibility::not_sent},
         range("a send always has a slider (Public or Public, not in VOD)")},
        {"update blank", commands::UpdateAudioGroup{whole},
         E{command_errors::InvalidName{"a group needs a name"}}},
        {"update hidden",
         commands::UpdateAudioGroup{{.id = group,
                                     .name = "A",
                                     .kind = AudioGroupKind::send,
                                     .send_visibility = AudioVisibility::hidden_keep_vod,
                                     .sort_order = 1}},
         range("a send always has a slider")},
        {"update unknown", commands::UpdateAudioGroup{{nowhere, "A", AudioGroupKind::folder, AudioVisibility::public_, 1}},
         E{command_errors::UnknownNode{nowhere}}},
        {"delete unknown", commands::DeleteAudioGroup{nowhere},
         E{command_errors::UnknownNode{nowhere}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal({c.command}), c.error);
    }
}

TEST_F(CommandAudio, SoundOfSourcesAndPresence) {
    const Uuid music = add_source("My SPOTIFY window", "tandra.window_capture");
    const Uuid window = add_source("Browser", "tandra.window_capture");
    ASSERT_TRUE(committed(edit({commands::SetCaptureSound{music, true},
                                commands::SetCaptureSound{window, true}})));
    EXPECT_EQ(audio(music).visibility, AudioVisibility::public_drop_vod);
    EXPECT_EQ(audio(window).visibility, AudioVisibility::public_);
    EXPECT_EQ(audio(window).gain_db, 0.0f);

    // A second add changes nothing and reports nothing, yet its undo still holds the record.
    ASSERT_TRUE(committed(edit({commands::AddAudio{silent}})));
    const Source once = source(silent);
    EXPECT_EQ(without_committed(edit_undo_redo({commands::AddAudio{silent}})),
              std::vector<ChangeEvent>{});
    EXPECT_EQ(source(silent), once);

    // The user's silent mark outranks a check; taking the mark away keeps other findings.
    using P = AudioPresence;
    const std::vector<std::tuple<P, Command, P>> presence = {
        {audio_presences::MarkedSilent{}, commands::SetAudioPresence{mic, audio_presences::Present{}},
         audio_presences::MarkedSilent{}},
        {audio_presences::DetectedSilent{"x"}, commands::SetSourceNoAudio{mic, false},
         audio_presences::DetectedSilent{"x"}},
        {audio_presences::MarkedSilent{}, commands::SetSourceNoAudio{mic, false},
         audio_presences::Unknown{}},
        {audio_presences::Present{}, commands::SetSourceNoAudio{mic, true},
         audio_presences::MarkedSilent{}},
    };
    for (const auto& [start, command, expected] : presence) {
        Source raw = source(mic);
        raw.audio_presence = start;
        state.sources.insert_or_assign(mic, share(raw));
        const auto result = edit({command});
        EXPECT_EQ(without_committed(edit_testing::events_of(result)),
                  std::vector<ChangeEvent>{AudioChangedEvent{mic}});
        EXPECT_EQ(source(mic).audio_presence, expected);
        EXPECT_EQ(source(mic).audio, raw.audio);
    }
}

TEST_F(CommandAudio, GroupsNamesOrderAndMembers) {
    const Uuid second = new_id();
    ASSERT_TRUE(committed(edit({commands::CreateAudioGroup{
        .id = second, .name = "  Band  ", .kind = AudioGroupKind::send, .send_visibility = std::nullopt}})));
    const AudioGroup made = **state.audio_groups.find(second);
    EXPECT_EQ(made, (AudioGroup{.id = second,
                                .name = "Band",
                                .kind = AudioGroupKind::send,
                                .send_visibility = AudioVisibility::public_,
                                .sort_order = 2}));

    // Three members, added out of id order; they are reported in ascending id order.
    std::vector<Uuid> members = {add_sounding("C"), add_sounding("A"), add_sounding("B")};
    for (const Uuid& m : members) {
        ASSERT_TRUE(committed(edit({set(m, af::Group{second})})));
    }
    std::ranges::sort(members);
    std::vector<ChangeEvent> expected;
    for (const Uuid& m : members) {
        expected.emplace_back(AudioChangedEvent{m});
    }
    expected.emplace_back(NodeDeletedEvent{second});
    EXPECT_EQ(without_committed(edit_undo_redo({commands::DeleteAudioGroup{second}})), expected);

    // The undo reports only the group coming back, and skips a member that lost its sound.
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    ASSERT_TRUE(committed(edit({commands::DeleteAudioGroup{second}})));
    Source gone = source(members[0]);
    gone.audio.reset();
    state.sources.insert_or_assign(members[0], share(gone));
    ModelState copy = state;
    const auto restored = apply_command(
        copy, commands::RestoreAudioGroup{.group = made, .members = members}, clock);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->events, std::vector<ChangeEvent>{NodeCreatedEvent{second}});
    EXPECT_FALSE((*copy.sources.find(members[0]))->audio.has_value());
    EXPECT_EQ((*copy.sources.find(members[1]))->audio->group, second);
    EXPECT_EQ((*copy.sources.find(members[2]))->audio->group, second);

    // An id taken by a node since the delete is refused rather than shared.
    ModelState clash = state;
    AudioGroup reused = made;
    reused.id = mic;
    EXPECT_EQ(apply_command(clash, commands::RestoreAudioGroup{.group = reused, .members = {}})
                  .error(),
              CommandError{command_errors::DuplicateId{mic}});
}

TEST_F(CommandAudio, SetAudioReadsFieldAndValue) {
    const std::string id = "0192f3a0-7a5e-7000-8000-000000000001";
    const std::vector<std::pair<std::string, AudioField>> cases = {
        {R"("field":{"field":"gain_db","value":null})", af::GainDb{}},
        {R"("field":{"field":"gain_db","value":-6.5})", af::GainDb{-6.5f}},
        {R"("field":{"field":"monitor","value":"monitor_only"})",
         af::MonitorMode{Monitor::monitor_only}},
        {R"("field":{"field":"monitor_send","value":{"bus":2,"level":0.5}})",
         af::MonitorSend{{2, 0.5f}}},
        {R"("field":{"field":"group","value":")" + id + "\"}", af::Group{*parse_uuid_opt(id)}},
        {R"("field":{"field":"viewer_muted","value":true})", af::ViewerMuted{true}},
    };
    for (const auto& [body, field] : cases) {
        SCOPED_TRACE(body);
        const std::string text = R"({"cmd":"set_audio","source":")" + id + "\"," + body + "}";
        const auto read = json::read_text<Command>(text);
        ASSERT_TRUE(read.has_value());
        const Command expected = commands::SetAudio{.source = *parse_uuid_opt(id), .field = field};
        EXPECT_EQ(*read, expected);
        const auto written = json::to_compact(*read);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(json::read_text<Command>(*written), expected);
    }
}

}  // namespace
}  // namespace tandra
