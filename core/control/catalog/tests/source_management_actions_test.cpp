// The actions on whole sources on a real model: what each one edit leaves in the collection,
// the counts answered from the model's plan, and the refusals checked before anything is sent.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/edit/sources/freeze_still.h"
#include "model/records/values/property_bag.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// Intro on air showing Cam and Logo, Talk showing Cam twice; Cam and Spare cameras, Logo a
// colour, Mic a microphone.
struct SourcesCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = *state.program.find(tandra::testing::main_canvas_id(state));
    Uuid talk = tandra::testing::add_scene(state, "Talk");
    Uuid cam = tandra::testing::add_source(state, "Cam", "tandra.camera");
    Uuid spare = tandra::testing::add_source(state, "Spare", "tandra.camera");
    Uuid logo = tandra::testing::add_source(state, "Logo");
    Uuid mic = tandra::testing::add_source(state, "Mic", "tandra.audio_input");

    SourcesCollection() {
        tandra::testing::add_layer(state, intro, item_contents::Source{cam});
        tandra::testing::add_layer(state, intro, item_contents::Source{logo});
        tandra::testing::add_layer(state, talk, item_contents::Source{cam});
        tandra::testing::add_layer(state, talk, item_contents::Source{spare});
        tandra::testing::set_source_property(state, cam, "device", Value(PropertyText{"usb-1"}));
        tandra::testing::set_source_property(state, cam, "mirror", Value(true));
        tandra::testing::set_source_property(state, cam, "iso_record", Value(true));
        tandra::testing::set_source_property(state, spare, "device", Value(PropertyText{"usb-2"}));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"intro", intro}, {"talk", talk}, {"cam", cam}, {"spare", spare},
                {"logo", logo},   {"mic", mic}};
    }
};

struct WholeSourceCase {
    std::string_view method;
    std::string params;
    std::string outcome;
    std::vector<std::string> labels;
    std::function<void(const ModelState& state, const SourcesCollection& ids)> check = nullptr;
};

void run_whole_source_cases(const std::vector<WholeSourceCase>& cases) {
    for (const WholeSourceCase& c : cases) {
        const SourcesCollection collection;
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

const std::string camera_kept =
    R"(["audio_carried_by","audio_device","audio_identity","device","device_identity",)"
    R"("device_path","iso_audio","iso_cap_canvas","iso_record","ndi_send_name","obs_id",)"
    R"("obs_settings","size_hint"])";

TEST(SourceManagementActions, SettingsGoOnlyToOneOfTheSameKindAndTheIdentityStays) {
    run_whole_source_cases({
        {"source.copy_settings", R"({"from":"Cam","to":"Spare"})",
         R"({"changed":["mirror"],"from":"{cam}","kept":)" + camera_kept + R"(,"to":"{spare}"})",
         {"Paste settings"},
         [](const ModelState& state, const SourcesCollection& ids) {
             const PropertyBag& spare = (*state.sources.find(ids.spare))->props;
             EXPECT_EQ(*find_property(spare, "mirror"), Value(true));
             EXPECT_EQ(*find_property(spare, "device"), Value(PropertyText{"usb-2"}));
             EXPECT_EQ(find_property(spare, "iso_record"), nullptr);
         }},
        {"source.copy_settings", R"({"from":"Cam","to":"cam"})",
         R"({"changed":[],"from":"{cam}","kept":)" + camera_kept + R"(,"to":"{cam}"})", {}},
        {"source.copy_settings", R"({"from":"Cam","to":"Logo"})",
         "-32602 those two are different kinds of source: settings go only to one of the same kind",
         {}},
        {"source.copy_settings", R"({"from":"Talk","to":"Logo"})",
         "-32011 \"Talk\" is a scene, not a source", {}},
    });
}

TEST(SourceManagementActions, ASourceLeavesEveryScenesOrTheCollectionAsOneStep) {
    const auto layers_of = [](const ModelState& state, const Uuid& source) {
        size_t count = 0;
        for (const auto& [id, scene] : state.scenes) {
            for (const auto& [canvas, layout] : scene->layouts) {
                for (const Item& item : layout.items) {
                    const auto* shown = std::get_if<item_contents::Source>(&item.content);
                    count += shown != nullptr && shown->source == source ? 1 : 0;
                }
            }
        }
        return count;
    };
    run_whole_source_cases({
        {"source.remove_from_all_scenes", R"({"source":"Cam","confirm":true})",
         R"({"automations_turned_off":0,"deleted":false,"layers_removed":2,"source":"{cam}"})",
         {"Remove source from all scenes"},
         [&](const ModelState& state, const SourcesCollection& ids) {
             EXPECT_EQ(layers_of(state, ids.cam), 0u);
             EXPECT_TRUE(state.sources.contains(ids.cam));
         }},
        {"source.delete_everywhere", R"({"source":"Cam","confirm":true})",
         R"({"automations_turned_off":0,"deleted":true,"layers_removed":2,"source":"{cam}"})",
         {"Delete source everywhere"},
         [](const ModelState& state, const SourcesCollection& ids) {
             EXPECT_FALSE(state.sources.contains(ids.cam));
         }},
        // The confirmation is read before the source.
        {"source.delete_everywhere", R"({"source":"Nobody","confirm":false})",
         "-32012 this changes every scene; it needs \"confirm\": true", {}},
        {"source.merge", R"({"keep":"Nobody","merge":["Spare"],"confirm":false})",
         "-32012 merging deletes sources; it needs \"confirm\": true", {}},
        // Keep itself in the list isn't merged.
        {"source.merge", R"({"keep":"Cam","merge":["Spare","Cam","spare"],"confirm":true})",
         R"({"keep":"{cam}","layers_repointed":1,"merged":["{spare}"]})", {"Merge sources"},
         [&](const ModelState& state, const SourcesCollection& ids) {
             EXPECT_FALSE(state.sources.contains(ids.spare));
             EXPECT_EQ(layers_of(state, ids.cam), 3u);
         }},
        {"source.merge", R"({"keep":"Cam","merge":[],"confirm":true})",
         "-32602 give merge: the sources to merge into keep", {}},
        {"source.merge", R"({"keep":"Cam","merge":["Spare","Gone"],"confirm":true})",
         "-32011 no source \"Gone\"", {}},
    });
}

TEST(SourceManagementActions, AFreezeIsSentOnlyWhenItChangesTheState) {
    const auto frozen = [](std::string_view name, bool wanted) {
        return [name, wanted](const ModelState& state, const SourcesCollection& ids) {
            const Filter* freeze = find_freeze_filter(state, ids.ids().at(std::string(name)));
            ASSERT_NE(freeze, nullptr) << name;
            EXPECT_EQ(freeze->enabled, wanted) << name;
        };
    };
    run_whole_source_cases({
        {"source.freeze", R"({"source":"Cam"})", R"({"frozen":true,"source":"{cam}"})",
         {"Freeze to still"}, frozen("cam", true)},
        {"source.freeze", R"({"source":"Talk","mode":"toggle"})",
         R"({"frozen":true,"source":"{talk}"})", {"Freeze to still"}, frozen("talk", true)},
        {"source.freeze", R"({"source":"Cam","mode":"off"})", R"({"frozen":false,"source":"{cam}"})",
         {}},
        {"source.freeze", R"({"source":"Mic"})",
         "-32602 Mic is a sound, with no picture to freeze", {}},
    });
    // Frozen already: "on" sends nothing, "off" switches the same effect off.
    const SourcesCollection collection;
    RemoteStudio studio(collection.state);
    ASSERT_TRUE(studio.call("source.freeze", R"({"source":"Cam"})"));
    EXPECT_EQ(outcome_text(studio.call("source.freeze", R"({"source":"Cam"})")),
              with_ids(R"({"frozen":true,"source":"{cam}"})", collection.ids()));
    EXPECT_EQ(outcome_text(studio.call("source.freeze", R"({"source":"Cam","mode":"off"})")),
              with_ids(R"({"frozen":false,"source":"{cam}"})", collection.ids()));
    EXPECT_EQ(studio.committed_labels(), (std::vector<std::string>{"Freeze to still", "Unfreeze"}));
    EXPECT_EQ((*studio.now()->sources.find(collection.cam))->filters.size(), 1u);
}

TEST(SourceManagementActions, AStillIsTakenByTheHostThenAddedAsALayerOrIntoAPicture) {
    const SourcesCollection collection;
    RemoteStudio studio(collection.state);
    studio.host->answer("freeze_still",
                        parse(R"({"height":1080,"path":"tandra-still:1","width":1920})"));
    const ActionResult taken = studio.call("source.freeze_still", "{}");
    ASSERT_TRUE(taken) << outcome_text(taken);
    EXPECT_EQ(host_calls(*studio.host, "freeze_still"),
              std::vector<std::string>{R"([{"kind":"program"},null])"});
    const Uuid still = *parse_uuid_opt(*taken->find("source")->if_string());
    const Shared<Source>* made = studio.now()->sources.find(still);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ((*made)->name.text(), "Still of Program");
    EXPECT_EQ(*find_property((*made)->props, "file"), Value(PropertyPath{"tandra-still:1"}));
    EXPECT_EQ(*taken->find("path"), json::Value("tandra-still:1"));
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{"Freeze into a still"});

    struct StillCase {
        std::string params;
        std::string outcome;
    };
    for (const StillCase& c : std::vector<StillCase>{
             {R"({"save_to":"stills"})", "-32602 save_to must be a full path"},
             {R"({"of":"scene"})", "-32602 a still of a scene needs scene"},
             {R"({"of":"source"})", "-32602 a still of a source needs source"},
             {R"({"of":"source","source":"Cam","into":"picture"})", "-32602 into picture needs picture"},
             {R"({"into":"picture","picture":"Cam"})", "-32602 a still goes into a picture source"},
         }) {
        EXPECT_EQ(outcome_text(studio.call("source.freeze_still", c.params)), c.outcome) << c.params;
    }
    // None of the refusals asked the host.
    EXPECT_EQ(studio.host->count("freeze_still"), 1u);
    studio.host->answer("freeze_still",
                        std::unexpected(std::string("freezing a still needs the GPU preview running")));
    EXPECT_EQ(outcome_text(studio.call("source.freeze_still", R"({"of":"scene","scene":"Talk"})")),
              "-32014 freezing a still needs the GPU preview running");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra::control
