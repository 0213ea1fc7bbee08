// The viewer-mix and application volume actions on a real model with the stand-in host: the
// wanted value each works out, the one edit sent only on a difference, and the host's answer
// shaped into the result.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "control/catalog/tests/remote_studio.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/new_id.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// Mic public with its viewers' slider at half; Music heard without a slider and out of the VOD,
// in the folder "voice"; Quiet not sent; Game an application's sound.
struct MixCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid mic = tandra::testing::add_source(state, "Mic", "tandra.audio_input");
    Uuid music = tandra::testing::add_source(state, "Music", "tandra.media");
    Uuid quiet = tandra::testing::add_source(state, "Quiet", "tandra.audio_input");
    Uuid game = tandra::testing::add_source(state, "Game", "tandra.audio_output");
    Uuid voice = new_id();

    MixCollection() {
        state.audio_groups = std::move(state.audio_groups)
                                 .set(voice, share(AudioGroup{.id = voice, .name = "voice"}));
        const auto sound = [&](const Uuid& id, AudioVisibility visibility,
                               std::optional<Uuid> group) {
            tandra::testing::edit_source(state, id, [&](Source& source) {
                source.audio = AudioSettings{};
                source.audio->visibility = visibility;
                source.audio->group = group;
                source.audio->viewer_volume = 0.5f;
            });
        };
        sound(mic, AudioVisibility::public_, std::nullopt);
        sound(music, AudioVisibility::hidden_drop_vod, voice);
        sound(quiet, AudioVisibility::not_sent, std::nullopt);
        sound(game, AudioVisibility::public_, std::nullopt);
        tandra::testing::set_source_property(
            state, game, "application",
            Value(PropertyOpaque{parse(R"({"executable":"Discord.exe"})")}));
        tandra::testing::set_source_property(state, game, "ignore_app_volume", Value(true));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"mic", mic}, {"music", music}, {"quiet", quiet}, {"game", game}, {"voice", voice}};
    }
};

struct MixCase {
    std::string_view method;
    std::string params;
    std::string outcome;
    std::vector<std::string> labels;
    std::function<void(const ModelState& state, const MixCollection& ids)> check = nullptr;
};

void run_mix_cases(const std::vector<MixCase>& cases) {
    for (const MixCase& c : cases) {
        const MixCollection collection;
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call(c.method, params)), with_ids(c.outcome, collection.ids()))
            << c.method << " " << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << params;
        if (c.check) {
            c.check(*studio.now(), collection);
        }
    }
}

const AudioSettings& sound_of(const ModelState& state, const Uuid& id) {
    return *(*state.sources.find(id))->audio;
}

TEST(ViewerMixActions, ASourcesPlaceInTheMixChangesOnlyOnADifference) {
    run_mix_cases({
        {"quillet.visibility", R"({"input":"Mic","visibility":"toggle_vod"})",
         R"({"input":"{mic}","visibility":"public_drop_vod"})", {"What viewers get"},
         [](const ModelState& state, const MixCollection& ids) {
             EXPECT_EQ(sound_of(state, ids.mic).visibility, AudioVisibility::public_drop_vod);
         }},
        {"quillet.visibility", R"({"input":"Music","visibility":"toggle_vod"})",
         R"({"input":"{music}","visibility":"hidden_keep_vod"})", {"What viewers get"}},
        {"quillet.visibility", R"({"input":"Quiet","visibility":"toggle_vod"})",
         "-32602 a source that isn't sent isn't in the VOD either: choose where it goes first", {}},
        {"quillet.visibility", R"({"input":"Mic","visibility":"public"})",
         R"({"input":"{mic}","visibility":"public"})", {}},
        {"quillet.group", R"({"input":"Mic"})", R"({"group":null,"input":"{mic}"})", {}},
        {"quillet.group", R"({"input":"Mic","group":"VOICE"})", R"({"group":"{voice}","input":"{mic}"})",
         {"Into the group"}},
        {"quillet.group", R"({"input":"Music"})", R"({"group":null,"input":"{music}"})",
         {"Out of the group"},
         [](const ModelState& state, const MixCollection& ids) {
             EXPECT_EQ(sound_of(state, ids.music).group, std::nullopt);
         }},
        {"quillet.group", R"({"input":"Mic","group":"Drums"})",
         "-32011 no audio folder or send \"Drums\"", {}},
        {"quillet.viewer_start", R"({"input":"Mic","volume_percent":50})",
         R"({"input":"{mic}","muted":false,"volume_percent":50})", {}},
        {"quillet.viewer_start", R"({"input":"Mic","volume_percent":25,"muted":true})",
         R"({"input":"{mic}","muted":true,"volume_percent":25})", {"Where viewers start"},
         [](const ModelState& state, const MixCollection& ids) {
             EXPECT_EQ(sound_of(state, ids.mic).viewer_volume, 0.25f);
             EXPECT_TRUE(sound_of(state, ids.mic).viewer_muted);
         }},
        {"quillet.viewer_start", R"({"input":"Mic"})", "-32602 give volume_percent, muted, or both",
         {}},
        {"quillet.stem", R"({"input":"Mic"})", R"({"input":"{mic}","stem":false})",
         {"Don't record as a stem"}},
        {"quillet.stem", R"({"input":"Mic","mode":"on"})", R"({"input":"{mic}","stem":true})", {}},
        {"quillet.slider_order", R"({"input":"Mic","order":3})", R"({"input":"{mic}","order":3})",
         {"Slider order"}},
        {"quillet.slider_order", R"({"input":"Mic","order":0})", R"({"input":"{mic}","order":0})",
         {}},
        {"quillet.transitions", R"({"visibility":"hidden_keep_vod"})",
         R"({"has_stinger":false,"visibility":"hidden_keep_vod"})", {}},
        {"quillet.transitions", R"({"visibility":"not_sent"})",
         R"({"has_stinger":false,"visibility":"not_sent"})", {"Stinger sounds for viewers"},
         [](const ModelState& state, const MixCollection&) {
             EXPECT_EQ(state.transition_audio, AudioVisibility::not_sent);
         }},
    });
}

TEST(ViewerMixActions, FoldersAndSendsAreMadeChangedAndDeleted) {
    run_mix_cases({
        {"quillet.update_group", R"({"group":"voice","kind":"folder"})",
         R"({"group":"{voice}","name":"voice"})", {}},
        {"quillet.update_group", R"({"group":"voice","name":" Voices ","kind":"send","send_visibility":"public_drop_vod"})",
         R"({"group":"{voice}","name":"Voices"})", {"Change audio group"},
         [](const ModelState& state, const MixCollection& ids) {
             const AudioGroup& group = **state.audio_groups.find(ids.voice);
             EXPECT_EQ(group.kind, AudioGroupKind::send);
             EXPECT_EQ(group.send_visibility, AudioVisibility::public_drop_vod);
         }},
        {"quillet.delete_group", R"({"group":"{voice}"})", R"({"group":"{voice}"})",
         {"Delete audio group"},
         [](const ModelState& state, const MixCollection& ids) {
             EXPECT_FALSE(state.audio_groups.contains(ids.voice));
             EXPECT_EQ(sound_of(state, ids.music).group, std::nullopt);
         }},
    });
    const MixCollection collection;
    RemoteStudio studio(collection.state);
    const ActionResult made = studio.call("quillet.create_group", R"({"name":"  Band ","kind":"send"})");
    ASSERT_TRUE(made) << outcome_text(made);
    EXPECT_EQ(*made->find("name"), json::Value("Band"));
    const std::optional<Uuid> id = parse_uuid_opt(*made->find("group")->if_string());
    ASSERT_TRUE(id);
    const Shared<AudioGroup>* group = studio.now()->audio_groups.find(*id);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ((*group)->kind, AudioGroupKind::send);
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{"New audio group"});
}

TEST(ViewerMixActions, SmartDefaultsReuseAFolderOfTheSameNameInAnyCase) {
    const MixCollection collection;
    RemoteStudio studio(collection.state);
    const ActionResult made = studio.call("quillet.smart_defaults", R"({"folders":true})");
    ASSERT_TRUE(made) << outcome_text(made);
    const uint64_t folders_made = *std::get_if<uint64_t>(&made->find("folders_made")->data);
    // "voice" stands for Voice; every folder made is new.
    size_t voices = 0;
    for (const auto& [id, group] : studio.now()->audio_groups) {
        voices += equal_ignoring_ascii_case(group->name, "voice") ? 1 : 0;
    }
    EXPECT_EQ(voices, 1u);
    EXPECT_EQ(studio.now()->audio_groups.size(), 1 + folders_made);
    EXPECT_GT(*std::get_if<uint64_t>(&made->find("changed")->data), 0u);
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{"Smart defaults"});
    EXPECT_EQ(outcome_text(studio.call("quillet.smart_defaults", R"({"folders":true})")),
              R"({"changed":0,"folders_made":0})");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

TEST(ViewerMixActions, HowTheStudioSendsIsTheWindowsAndTheSlidersAreCounted) {
    const MixCollection collection;
    RemoteStudio studio(collection.state);
    EXPECT_EQ(outcome_text(studio.call("quillet.send_with", "{}")),
              "-32602 give protocol, layers, or both");
    studio.host->answer("set_orbisk_send", parse(R"({"bitrate_kbps":6000,"layers":3,"protocol":"quillet"})"));
    EXPECT_EQ(outcome_text(studio.call("quillet.send_with", R"({"protocol":"quillet","layers":3})")),
              R"({"layers":3,"protocol":"quillet"})");
    EXPECT_EQ(host_calls(*studio.host, "set_orbisk_send"),
              std::vector<std::string>{R"(["quillet",3])"});
    studio.host->answer("set_orbisk_send", std::unexpected(std::string("Studio's window isn't ready")));
    EXPECT_EQ(outcome_text(studio.call("quillet.send_with", R"({"layers":0})")),
              "-32014 Studio's window isn't ready");
    const ActionResult sliders = studio.call("quillet.sliders", "{}");
    ASSERT_TRUE(sliders) << outcome_text(sliders);
    EXPECT_EQ(*sliders->find("slider_limit"), json::Value(uint64_t{8}));
}

TEST(ViewerMixActions, AnApplicationsSystemVolumeIsSetSteppedOrMutedThroughTheHost) {
    struct AppCase {
        std::string_view params;
        std::string_view state;  // what the host answers every call
        std::string outcome;
        std::vector<std::string> sent;
    };
    const std::string full =
        R"({"executable":"Discord.exe","muted":false,"outputs":["Speakers"],"processes":2,"sessions":3,"volume":0.95})";
    for (const AppCase& c : std::vector<AppCase>{
             {R"({"executable":"C:\\Apps\\Discord.exe","percent":40})", R"({"volume":0.4})",
              R"({"executable":"Discord.exe","input":null,"muted":false,"outputs":[],"processes":0,)"
              R"("sessions":0,"stream_keeps_level":null,"volume_percent":40})",
              {R"(["C:\\Apps\\Discord.exe",0.4000000059604645,"leave"])"}},
             // A step moves from the whole percent shown, within 0 to 100; one read serves the
             // toggle too.
             {R"({"input":"Game","step":10,"mode":"toggle"})", full,
              R"({"executable":"Discord.exe","input":"{game}","muted":false,"outputs":["Speakers"],)"
              R"("processes":2,"sessions":3,"stream_keeps_level":true,"volume_percent":95})",
              {R"(["Discord.exe",null,"leave"])", R"(["Discord.exe",1.0,"mute"])"}},
             {R"({"executable":"obs","step":-5})", R"({"volume":0.333})",
              R"({"executable":"obs","input":null,"muted":false,"outputs":[],"processes":0,)"
              R"("sessions":0,"stream_keeps_level":null,"volume_percent":33})",
              {R"(["obs",null,"leave"])", R"(["obs",0.2800000011920929,"leave"])"}},
             // A plain read; a missing volume reads as 0 in the answer.
             {R"({"executable":"obs"})", "{}",
              R"({"executable":"obs","input":null,"muted":false,"outputs":[],"processes":0,)"
              R"("sessions":0,"stream_keeps_level":null,"volume_percent":0})",
              {R"(["obs",null,"leave"])"}},
             {R"({"executable":"   "})", "{}",
              "-32602 give input (an application-audio source) or executable (such as Discord.exe)",
              {}},
             {R"({"executable":"obs","input":"Game"})", "{}",
              "-32602 give input or executable, not both", {}},
             {R"({"input":"Mic"})", "{}",
              "-32602 Mic doesn't capture an application (choose an application-audio source, or "
              "give executable)",
              {}},
             {R"({"executable":"obs","percent":5,"step":5})", "{}",
              "-32602 give percent or step, not both", {}},
         }) {
        const MixCollection collection;
        RemoteStudio studio(collection.state);
        studio.host->answer("apply_app_volume", parse(c.state));
        EXPECT_EQ(outcome_text(studio.call("audio.app_volume", c.params)),
                  with_ids(c.outcome, collection.ids()))
            << c.params;
        // The request's own calls go in order; around them are only reads, which the app_volume
        // topic makes after a change and whenever it refreshes (that may come first).
        size_t matched = 0;
        for (const std::string& made : host_calls(*studio.host, "apply_app_volume")) {
            if (matched < c.sent.size() && made == c.sent[matched]) {
                ++matched;
            } else {
                EXPECT_TRUE(made.ends_with(R"(,null,"leave"])")) << c.params << " " << made;
            }
        }
        EXPECT_EQ(matched, c.sent.size()) << c.params;
    }
    const MixCollection collection;
    RemoteStudio studio(collection.state);
    studio.host->answer("apply_app_volume", std::unexpected(std::string("no such application")));
    EXPECT_EQ(outcome_text(studio.call("audio.app_volume", R"({"executable":"x","mode":"mute"})")),
              "-32015 no such application");
}

}  // namespace
}  // namespace tandra::control
