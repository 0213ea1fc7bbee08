// The output actions on a real model and controller with the stand-in host: switches that ask
// the window only for a change, the recorder's pause and the replay's save with their checks,
// the collection's output settings each one edit, screenshots and the graphics-card choice.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/records/values/property_bag.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// Intro on air and Talk; Cam a camera, Title a text, Look a Mirror showing Cam.
struct OutputCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = *state.program.find(tandra::testing::main_canvas_id(state));
    Uuid talk = tandra::testing::add_scene(state, "Talk");
    Uuid cam = tandra::testing::add_source(state, "Cam", "tandra.camera");
    Uuid title = tandra::testing::add_source(state, "Title", "tandra.text");
    Uuid look = tandra::testing::add_source(state, "Look", "tandra.mirror");

    OutputCollection() {
        tandra::testing::set_source_property(state, cam, "iso_audio", Value(true));
        tandra::testing::set_node_ref(state, look, "source", cam);
    }
    std::map<std::string, Uuid> ids() const {
        return {{"intro", intro}, {"talk", talk}, {"cam", cam}, {"title", title}, {"look", look}};
    }
};

struct SwitchCase {
    std::string_view status;  // the outputs status, or for the replay buffer its own status
    std::string_view method;
    std::string_view params;
    std::string outcome;
    std::string_view operation;
    std::vector<std::string> sent;
};

TEST(OutputActions, ASwitchAsksTheWindowOnlyWhenItChangesSomething) {
    for (const SwitchCase& c : std::vector<SwitchCase>{
             {"{}", "record.stop", "{}", R"({"changed":false,"recording":false})", "set_recording",
              {}},
             {R"({"recording":{"state":"recording"}})", "record.start", "{}",
              R"({"changed":false,"recording":true})", "set_recording", {}},
             {R"({"recording":{"state":"recording"}})", "record.toggle", "{}",
              R"({"changed":true,"recording":false,"result":{"ok":true}})", "set_recording",
              {"[false,null]"}},
             {"{}", "record.start", R"({"canvas":"both"})",
              R"({"changed":true,"recording":true,"result":{"ok":true}})", "set_recording",
              {R"([true,"both"])"}},
             {"null", "replay.stop", "{}", R"({"active":false,"changed":false})",
              "set_replay_buffer", {}},
             {"null", "replay.toggle", R"({"canvas":"vertical"})",
              R"({"active":true,"changed":true,"result":{"ok":true}})", "set_replay_buffer",
              {R"([true,"vertical"])"}},
             {R"({"seconds":30})", "replay.start", "{}", R"({"active":true,"changed":false})",
              "set_replay_buffer", {}},
             {"{}", "ndi.stop", "{}", R"({"changed":false,"on":false})", "set_ndi_output", {}},
             {R"({"ndi":{"senders":1}})", "ndi.toggle", "{}",
              R"({"changed":true,"on":false,"result":{"ok":true}})", "set_ndi_output",
              {"[false]"}},
             {"{}", "vcam.toggle", "{}", R"({"changed":true,"on":true,"result":{"ok":true}})",
              "set_virtual_camera", {"[true]"}},
             {R"({"virtual_camera":{"on":true}})", "vcam.start", "{}",
              R"({"changed":false,"on":true})", "set_virtual_camera", {}},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer(c.method.starts_with("replay") ? "replay_status" : "outputs_status",
                            parse(c.status));
        for (const char* operation : {"set_recording", "set_replay_buffer", "set_ndi_output",
                                      "set_virtual_camera"}) {
            studio.host->answer(operation, parse(R"({"ok":true})"));
        }
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)), c.outcome)
            << c.method << " " << c.status;
        EXPECT_EQ(host_calls(*studio.host, c.operation), c.sent) << c.method << " " << c.status;
    }
}

TEST(OutputActions, PauseAndSaveCheckTheOutputAndTheirParameters) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    EXPECT_EQ(outcome_text(studio.call("record.pause", "{}")), "-32015 not recording");
    studio.host->answer("outputs_status", parse(R"({"recording":{"state":"recording"}})"));
    studio.host->answer("pause_recording", parse(R"({"paused":true})"));
    EXPECT_EQ(outcome_text(studio.call("record.pause", "{}")), R"({"changed":true,"paused":true})");
    studio.host->answer("pause_recording", parse(R"({"changed":false,"paused":"yes"})"));
    EXPECT_EQ(outcome_text(studio.call("record.pause", R"({"mode":"off"})")),
              R"({"changed":false,"paused":false})");
    studio.host->answer("pause_recording", parse(R"({"error":"the recording is stopping"})"));
    EXPECT_EQ(outcome_text(studio.call("record.pause", R"({"mode":"on"})")),
              "-32014 the recording is stopping");
    EXPECT_EQ(host_calls(*studio.host, "pause_recording"),
              (std::vector<std::string>{R"(["toggle"])", R"(["off"])", R"(["on"])"}));

    studio.host->answer("replay_status", parse("null"));
    EXPECT_EQ(outcome_text(studio.call("replay.save", "{}")),
              "-32015 the replay buffer isn't running (replay.start starts it)");
    studio.host->answer("replay_status", parse(R"({"seconds":30})"));
    studio.host->answer("save_replay",
                        parse(R"({"bytes":100,"frames":60,"path":"/r/a.mp4","seconds":1.0,"vertical_path":null})"));
    struct SaveCase {
        std::string_view params;
        std::string outcome;
    };
    for (const SaveCase& c : std::vector<SaveCase>{
             {R"({"folder":"   "})",
              R"({"bytes":100,"frames":60,"path":"/r/a.mp4","seconds":1.0,"vertical_path":null})"},
             {R"({"folder":"clips"})", "-32602 folder must be a full path"},
             {R"({"name":"pattern","pattern":"  "})", "-32602 name pattern needs pattern"},
             {R"({"name":"pattern"})", "-32602 name pattern needs pattern"},
             {R"({"folder":" /srv/clips ","name":"pattern","pattern":" {what}"})",
              R"({"bytes":100,"frames":60,"path":"/r/a.mp4","seconds":1.0,"vertical_path":null})"},
             {R"({"name":"random"})",
              R"({"bytes":100,"frames":60,"path":"/r/a.mp4","seconds":1.0,"vertical_path":null})"},
         }) {
        EXPECT_EQ(outcome_text(studio.call("replay.save", c.params)), c.outcome) << c.params;
    }
    // A pattern keeps its leading blank.
    EXPECT_EQ(host_calls(*studio.host, "save_replay"),
              (std::vector<std::string>{"[null,null]", R"(["/srv/clips","pattern: {what}"])",
                                        R"([null,"random"])"}));
}

struct SettingEditCase {
    std::string_view method;
    std::string params;
    std::string outcome;
    std::vector<std::string> labels;
    std::function<void(const ModelState& state, const OutputCollection& ids)> check = nullptr;
};

void run_setting_edit_cases(const std::vector<SettingEditCase>& cases) {
    for (const SettingEditCase& c : cases) {
        OutputCollection collection;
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

const Value* setting_of(const ModelState& state, const Uuid& source, std::string_view key) {
    return find_property((*state.sources.find(source))->props, key);
}

TEST(OutputActions, ASourceIsRecordedSeparatelyAsOneEditOfItsThreeSettings) {
    run_setting_edit_cases({
        // Only "source": the switch flips, the sound and the size limit stay.
        {"source.record_separately", R"({"source":"Cam"})",
         R"({"audio":"source","cap_canvas":false,"enabled":true,"source":"{cam}"})",
         {"Record source separately"},
         [](const ModelState& state, const OutputCollection& ids) {
             EXPECT_EQ(*setting_of(state, ids.cam, "iso_record"), Value(true));
             EXPECT_EQ(*setting_of(state, ids.cam, "iso_audio"), Value(true));
             EXPECT_EQ(*setting_of(state, ids.cam, "iso_cap_canvas"), Value(false));
         }},
        {"source.record_separately", R"({"source":"Cam","mode":"off","audio":"none","cap_canvas":true})",
         R"({"audio":"none","cap_canvas":true,"enabled":false,"source":"{cam}"})",
         {"Record source separately"}},
        {"source.record_separately", R"({"source":"Title"})",
         "-32015 this source has no video feed to record", {}},
        {"source.record_separately", R"({"source":"Talk"})",
         "-32011 \"Talk\" is a scene, not a source", {}},
    });
}

TEST(OutputActions, TheVirtualCamerasSceneIsChosenToggledOrLeftAsItIs) {
    auto sends = [](std::optional<std::string> scene) {
        return [scene](const ModelState& state, const OutputCollection& ids) {
            const std::optional<Uuid> wanted =
                scene ? std::optional<Uuid>(ids.ids().at(*scene)) : std::nullopt;
            EXPECT_EQ(state.vcam_scene, wanted);
        };
    };
    run_setting_edit_cases({
        {"vcam.source", R"({"scene":"Talk"})", R"({"name":"Talk","scene":"{talk}","source":"scene"})",
         {"The virtual camera sends a scene"}, sends("talk")},
        {"vcam.source", R"({"mode":"on_air"})", R"({"name":null,"scene":null,"source":"on_air"})",
         {}},
        {"vcam.source", R"({"mode":"scene"})",
         "-32602 vcam.source needs a scene to send (or mode \"on_air\")", {}},
        {"vcam.source", "{}", "-32602 vcam.source needs a scene to send (or mode \"on_air\")", {}},
        {"vcam.source", R"({"scene":"Cam"})", "-32011 \"Cam\" is a source, not a scene", {}},
    });
    // From a scene already sent: toggled back to what's on air, or left without an edit.
    for (const SettingEditCase& c : std::vector<SettingEditCase>{
             {"vcam.source", R"({"scene":"Talk"})", R"({"name":null,"scene":null,"source":"on_air"})",
              {"The virtual camera sends what's on air"}, sends(std::nullopt)},
             {"vcam.source", "{}", R"({"name":null,"scene":null,"source":"on_air"})",
              {"The virtual camera sends what's on air"}, sends(std::nullopt)},
             {"vcam.source", R"({"scene":"Intro"})",
              R"({"name":"Intro","scene":"{intro}","source":"scene"})",
              {"The virtual camera sends a scene"}, sends("intro")},
             {"vcam.source", R"({"scene":"talk","mode":"scene"})",
              R"({"name":"Talk","scene":"{talk}","source":"scene"})", {}, sends("talk")},
         }) {
        OutputCollection collection;
        collection.state.vcam_scene = collection.talk;
        RemoteStudio studio(collection.state);
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)),
                  with_ids(c.outcome, collection.ids()))
            << c.params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.params;
        c.check(*studio.now(), collection);
    }
}

TEST(OutputActions, NdiSendingAndAMirrorsSourceAreOneEditEach) {
    run_setting_edit_cases({
        {"source.ndi_send", R"({"source":"Cam","send":"video","name":"  Deck cam "})",
         R"({"send":"video","source":"{cam}"})", {"Send over NDI"},
         [](const ModelState& state, const OutputCollection& ids) {
             EXPECT_EQ(*setting_of(state, ids.cam, "ndi_send"), Value(PropertyEnum{"video"}));
             EXPECT_EQ(*setting_of(state, ids.cam, "ndi_send_name"),
                       Value(PropertyText{"Deck cam"}));
         }},
        {"source.ndi_send", R"({"source":"Talk","send":"off"})",
         "-32011 \"Talk\" is a scene, not a source", {}},
        {"mirror.show", R"({"mirror":"Look"})", R"({"mirror":"{look}","shows":null})",
         {"Mirror source"},
         [](const ModelState& state, const OutputCollection& ids) {
             EXPECT_EQ(*setting_of(state, ids.look, "source"), Value(PropertyNodeRef{}));
         }},
        {"mirror.show", R"({"mirror":"Look","source":"Title"})",
         R"({"mirror":"{look}","shows":"{title}"})", {"Mirror source"}},
        {"mirror.show", R"({"mirror":"Cam","source":"Title"})",
         "-32602 that source isn't a Mirror", {}},
        {"mirror.show", R"({"mirror":"Look","source":"Nobody"})", "-32011 no source \"Nobody\"",
         {}},
    });
    // "off" removes the sending, an empty name the sender's own name.
    OutputCollection collection;
    tandra::testing::set_source_property(collection.state, collection.cam, "ndi_send",
                                         Value(PropertyEnum{"audio"}));
    tandra::testing::set_source_property(collection.state, collection.cam, "ndi_send_name",
                                         Value(PropertyText{"Old"}));
    RemoteStudio studio(collection.state);
    EXPECT_EQ(outcome_text(studio.call("source.ndi_send", R"({"source":"Cam","send":"off"})")),
              with_ids(R"({"send":"off","source":"{cam}"})", collection.ids()));
    EXPECT_EQ(setting_of(*studio.now(), collection.cam, "ndi_send"), nullptr);
    EXPECT_NE(setting_of(*studio.now(), collection.cam, "ndi_send_name"), nullptr);
    EXPECT_EQ(outcome_text(studio.call("source.ndi_send",
                                       R"({"source":"Cam","send":"off","name":""})")),
              with_ids(R"({"send":"off","source":"{cam}"})", collection.ids()));
    EXPECT_EQ(setting_of(*studio.now(), collection.cam, "ndi_send_name"), nullptr);
    EXPECT_EQ(studio.committed_labels(), (std::vector<std::string>{"Send over NDI", "Send over NDI"}));
}

TEST(OutputActions, TheNdiSendersAreListedOrTheRuntimeIsMissing) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("list_ndi_senders",
                        parse(R"([{"label":"Desk - Cam","machine":"DESK","name":"Cam","url":"10.0.0.2:5961"}])"));
    EXPECT_EQ(outcome_text(studio.call("ndi.senders", "{}")),
              R"({"senders":[{"label":"Desk - Cam","machine":"DESK","name":"Cam","url":"10.0.0.2:5961"}]})");
    studio.host->answer("list_ndi_senders",
                        std::unexpected(std::string("NDI® isn't installed on this computer.")));
    EXPECT_EQ(outcome_text(studio.call("ndi.senders", "{}")),
              "-32015 NDI® isn't installed on this computer.");
}

TEST(OutputActions, AScreenshotNamesItsTargetFileAndFormatToTheHost) {
    struct ShotCase {
        std::string params;
        std::string outcome;
        std::vector<std::string> sent;
    };
    const std::string saved = R"({"path":"/s/a.png","paths":["/s/a.png","/s/b.png"]})";
    for (const ShotCase& c : std::vector<ShotCase>{
             {"{}", saved, {R"([{"kind":"program"},null,"date","png",""])"}},
             {R"({"of":"scene","scene":"talk","format":"jpeg","fit_width":640,"fit_height":360})",
              saved, {R"([{"kind":"scene","scene":"{talk}"},null,"date","jpeg:90","640x360"])"}},
             {R"({"of":"source","source":"Cam","folder":"/tmp/shots","name":"random","format":"jpeg","quality":55})",
              saved, {R"([{"kind":"source","source":"{cam}"},"/tmp/shots","random","jpeg:55",""])"}},
             {R"({"of":"captures"})", saved, {R"([{"kind":"captures"},null,"date","png",""])"}},
             {R"({"of":"captures","scene":"Intro"})", saved,
              {R"([{"kind":"captures","scene":"{intro}"},null,"date","png",""])"}},
             {R"({"fit_width":1920})", "-32602 fit_width and fit_height go together", {}},
             {R"({"of":"scene"})", "-32602 a scene screenshot needs scene", {}},
             {R"({"of":"source"})", "-32602 a source screenshot needs source", {}},
             {R"({"of":"scene","scene":"Cam"})", "-32011 \"Cam\" is a source, not a scene", {}},
             {R"({"folder":"shots"})", "-32602 folder must be a full path", {}},
         }) {
        OutputCollection collection;
        RemoteStudio studio(collection.state);
        studio.host->answer("save_screenshot", parse(R"(["/s/a.png","/s/b.png"])"));
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call("output.screenshot", params)), c.outcome) << params;
        std::vector<std::string> sent;
        for (const std::string& call : c.sent) {
            sent.push_back(with_ids(call, collection.ids()));
        }
        EXPECT_EQ(host_calls(*studio.host, "save_screenshot"), sent) << params;
    }
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("save_screenshot", parse("[]"));
    EXPECT_EQ(outcome_text(studio.call("output.screenshot", "{}")), "-32014 no picture was saved");
    studio.host->answer("save_screenshot",
                        std::unexpected(std::string("screenshots need the GPU preview running")));
    EXPECT_EQ(outcome_text(studio.call("output.screenshot", "{}")),
              "-32014 screenshots need the GPU preview running");
}

TEST(OutputActions, TheDrawingAndEncodingCardsAreChosenByWordKeyOrName) {
    const std::string inventory =
        R"({"cards":[{"key":"pci:05:00.0","label":"Radeon","id":{"name":"amdgpu","pci":"05:00.0"}}],)"
        R"("draw":{"draw_on":"auto","encode_on":"software"}})";
    struct CardCase {
        std::string_view method;
        std::string_view params;
        std::string outcome;
        std::vector<std::string> sent;
    };
    for (const CardCase& c : std::vector<CardCase>{
             {"gpu.encode_on", R"({"card":" X264 "})",
              R"({"applies":"next_encode","encode_on":"software"})",
              {R"([{"encode":"software"}])"}},
             {"gpu.draw_on", R"({"card":"AutoMatic"})", R"({"applies":"at_start","draw_on":"auto"})",
              {R"([{"draw":"auto"}])"}},
             {"gpu.draw_on", R"({"card":"radeon"})", R"({"applies":"at_start","draw_on":"auto"})",
              {R"([{"draw":{"name":"amdgpu","pci":"05:00.0"}}])"}},
             {"gpu.draw_on", R"({"card":"software"})",
              "-32011 no graphics card \"software\" here (the cards: Radeon (pci:05:00.0))", {}},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer("graphics_card_inventory", parse(inventory));
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)), c.outcome) << c.params;
        EXPECT_EQ(host_calls(*studio.host, "choose_graphics_cards"), c.sent) << c.params;
    }
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("graphics_card_inventory", std::unexpected(std::string("none")));
    EXPECT_EQ(outcome_text(studio.call("gpu.draw_on", R"({"card":"auto"})")),
              "-32015 this Studio can't choose graphics cards");
    studio.host->answer("graphics_card_inventory", parse(inventory));
    studio.host->answer("choose_graphics_cards", parse(R"({"draw_applies":"when_off_air"})"));
    EXPECT_EQ(outcome_text(studio.call("gpu.draw_on", R"({"card":"auto"})")),
              R"({"applies":"when_off_air","draw_on":"auto"})");
}

TEST(OutputActions, StatsAreTheStatsTopic) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    const ActionResult stats = studio.call("stats.show", "{}");
    ASSERT_TRUE(stats);
    EXPECT_NE(stats->find("render"), nullptr) << outcome_text(stats);
}

}  // namespace
}  // namespace tandra::control
