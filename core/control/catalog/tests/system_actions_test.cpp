// The collection, updater and raw-transaction actions on a real model and controller with the
// stand-in host: a collection found by key or name, the updater's refusals in their order, and
// raw commands committed all or none as one step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;

TEST(SystemActions, ACollectionIsOpenedByKeyOrNameUnlessItIsOpenAlready) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("list_collections",
                        parse(R"([{"key":"c1","name":"Morning Show","open":true},)"
                              R"({"key":"c2","name":"Évening Show","open":false}])"));
    studio.host->answer("switch_collection", parse(R"({"ok":true})"));
    EXPECT_EQ(outcome_text(studio.call("collection.switch", R"({"collection":" morning show "})")),
              R"({"changed":false,"collection":"c1"})");
    EXPECT_EQ(outcome_text(studio.call("collection.switch", R"({"collection":"ÉVENING SHOW"})")),
              R"({"changed":true,"collection":"c2"})");
    EXPECT_EQ(outcome_text(studio.call("collection.switch", R"({"collection":"  Late  "})")),
              "-32011 no scene collection \"Late\" (the collections topic lists them)");
    EXPECT_EQ(host_calls(*studio.host, "switch_collection"), std::vector<std::string>{R"(["c2"])"});
    studio.host->answer("switch_collection", std::unexpected(std::string("that collection is gone")));
    EXPECT_EQ(outcome_text(studio.call("collection.switch", R"({"collection":"c2"})")),
              "-32014 that collection is gone");
}

TEST(SystemActions, AnUpdateInstallsOnlyWhenOneIsOnOfferAndTheStudioIsIdle) {
    struct InstallCase {
        std::string_view outputs;
        std::string_view replay;
        std::string_view status;
        std::string outcome_start;
    };
    const std::string not_now = "-32015 ";
    for (const InstallCase& c : std::vector<InstallCase>{
             {R"({"live":{"state":"live"}})", "null", R"({"state":"ready"})",
              not_now + "Studio is live: updates never download or install while live, "
                        "recording or keeping a replay buffer. Try again once it has stopped."},
             {"{}", R"({"seconds":30})", R"({"state":"ready"})",
              not_now + "Studio is keeping a replay buffer: updates never download or install "
                        "while live, recording or keeping a replay buffer. Try again once it has "
                        "stopped."},
             {"{}", "null", "null", not_now + "this Studio has no updater"},
             {"{}", "null", R"({"state":"ready","updates_itself":true})",
              not_now + "this Studio is updated by its package manager (Flatpak), not by Studio"},
             {"{}", "null", R"({"state":"checking"})",
              not_now + "an update check is still running; try again when it's done"},
             {"{}", "null", R"({"state":"idle"})",
              not_now + "there's no update to install (update.check looks for one)"},
             {"{}", "null", R"({"state":"ready"})", "{"},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer("outputs_status", parse(c.outputs));
        studio.host->answer("replay_status", parse(c.replay));
        studio.host->answer("update_status", parse(c.status));
        studio.host->answer("install_update", parse(R"({"state":"downloading"})"));
        EXPECT_TRUE(outcome_text(studio.call("update.install", R"({"restart":true})"))
                        .starts_with(c.outcome_start))
            << c.status << " " << outcome_text(studio.call("update.install", "{}"));
        const bool installed = c.outcome_start == "{";
        EXPECT_EQ(host_calls(*studio.host, "install_update").empty(), !installed) << c.status;
        if (installed) {
            EXPECT_EQ(host_calls(*studio.host, "install_update").front(), "[true]");
        }
    }
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("check_for_update", std::unexpected(std::string("updates aren't set up yet")));
    EXPECT_EQ(outcome_text(studio.call("update.check", "{}")), "-32014 updates aren't set up yet");
}

TEST(SystemActions, RawCommandsLandAsOneStepOrNotAtAll) {
    ModelState collection = new_collection(1920, 1080, 60, "Intro");
    RemoteStudio studio(collection);
    const uint64_t before = studio.now()->rev;
    EXPECT_EQ(outcome_text(studio.call("raw.transaction", R"({"commands":[]})")),
              "-32602 commands is empty");
    EXPECT_TRUE(outcome_text(studio.call("raw.transaction", R"({"commands":{}})")).starts_with(
        "-32602 commands: "));
    EXPECT_EQ(outcome_text(studio.call("raw.transaction",
                                       R"({"commands":[{"cmd":"set_transition_audio","visibility":"public"},)"
                                       R"({"cmd":"set_obs_replay_off"}]})")),
              "-32602 commands: missing field `off`");
    EXPECT_EQ(studio.now()->rev, before);
    EXPECT_EQ(outcome_text(studio.call(
                  "raw.transaction",
                  R"({"label":"   ","commands":[{"cmd":"set_transition_audio","visibility":"not_sent"},)"
                  R"({"cmd":"set_vcam_scene"}]})")),
              R"({"rev":)" + std::to_string(before + 1) + "}");
    EXPECT_EQ(studio.now()->transition_audio, AudioVisibility::not_sent);
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{"Raw request"});
    // A refused command leaves the rest unapplied.
    const ActionResult refused = studio.call(
        "raw.transaction",
        R"({"label":"Two","commands":[{"cmd":"set_transition_audio","visibility":"public"},)"
        R"({"cmd":"set_vcam_scene","scene":"01a2c5d5-6604-75a8-bb70-114c4d5afece"}]})");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, -32016);
    ASSERT_TRUE(refused.error().data);
    EXPECT_EQ(*refused.error().data->find("index"), json::Value(uint64_t{1}));
    EXPECT_EQ(studio.now()->transition_audio, AudioVisibility::not_sent);
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra::control
