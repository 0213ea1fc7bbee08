// Importing an OBS scene collection through the C interface: the answer's members in their
// order, the new folder opened as the collection the import made, a file without scenes (its
// global audio heard in the scene made for it) or with no usable name, and failures (an encrypted
// file among them) that answer their text without writing anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "json/text_reader.h"
#include "json/write.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr std::string_view show = R"({"name":"Show","current_program_scene":"Talk",
    "sources":[
      {"id":"scene","name":"Intro","uuid":"11111111-1111-4111-8111-111111111111"},
      {"id":"scene","name":"Talk","uuid":"33333333-3333-4333-8333-333333333333"},
      {"id":"ffmpeg_source","name":"Feed","uuid":"44444444-4444-4444-8444-444444444444",
       "settings":{"is_local_file":false,
                   "input":"srt://203.0.113.9:9000?streamid=publish/live/abc&latency=20"}},
      {"id":"zz_plugin","name":"Odd","settings":{"server_password":"p"}}]})";

std::filesystem::path write_text(const ScratchFolder& space, const std::string& name,
                                 std::string_view text) {
    const std::filesystem::path path = space.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const json::Value& at(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    EXPECT_NE(found, nullptr) << key;
    static const json::Value none;
    return found != nullptr ? *found : none;
}

TEST(ImportObsEntry, TheNewFolderOpensAsTheImportedCollection) {
    ScratchFolder space;
    const std::filesystem::path source = write_text(space, "Show.json", show);
    const std::filesystem::path folder = space.path() / "Show";
    for (auto entry : {core_import_obs, core_import_obs_collection}) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        const std::string answer = take(entry(source.c_str(), folder.c_str()));
        ASSERT_TRUE(answer.starts_with(R"({"attention":{"merged_cameras":0,"missing_files":0,)"
                                       R"("pick_capture":0,"placeholders":1,"renamed":0},)"
                                       R"("lock_volumes":false,"name":"Show","ok":true,)"
                                       R"("replay":null,"report":")"))
            << answer;
        std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(answer);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*at(*parsed, "summary").if_string(),
                  "1 layer is a plugin source Studio doesn't have yet (kept as a placeholder).");
        const std::string report = *at(*parsed, "report").if_string();
        EXPECT_NE(report.find("  Placeholder (plugin zz_plugin): Odd\n"), std::string::npos);
        EXPECT_NE(report.find("  Secret-looking values left behind in OBS (tokens, keys, URL "
                              "queries): 2\n"),
                  std::string::npos)
            << report;

        CoreHandle core(core_open(folder.c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        const std::string state = take(core_state(core.get()));
        EXPECT_NE(state.find(R"("name":"Intro")"), std::string::npos) << state;
        EXPECT_NE(state.find(R"("name":"Talk")"), std::string::npos);
        EXPECT_NE(state.find(R"("srt://203.0.113.9:9000")"), std::string::npos);
        EXPECT_EQ(state.find("streamid"), std::string::npos);
        EXPECT_EQ(state.find("server_password"), std::string::npos);
        EXPECT_EQ(state.find("Import bootstrap"), std::string::npos);
    }
}

TEST(ImportObsEntry, TheProfileBesideTheCollectionGivesItsRateAndReplayBuffer) {
    // Laid out as OBS keeps its settings: the profile is found from the collection's place.
    ScratchFolder space;
    std::filesystem::create_directories(space.path() / "basic" / "scenes");
    std::filesystem::create_directories(space.path() / "basic" / "profiles" / "Main");
    write_text(space, "user.ini", "[Basic]\nProfileDir=Main\n");
    write_text(space, "basic/profiles/Main/basic.ini",
               "[Video]\nFPSType=2\nFPSNum=30000\nFPSDen=1001\n[Output]\nMode=Advanced\n"
               "[AdvOut]\nRecRB=true\nRecRBTime=600\n[SimpleOutput]\nRecRBPrefix=Clip\n");
    const std::filesystem::path source = write_text(
        space, "basic/scenes/Show.json",
        R"({"name":"Show","sources":[{"id":"ffmpeg_source","name":"Music",
            "private_settings":{"volume_locked":true}}]})");
    const std::filesystem::path folder = space.path() / "Show";
    const std::string answer = take(core_import_obs(source.c_str(), folder.c_str()));
    std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(answer);
    ASSERT_TRUE(parsed.has_value()) << answer;
    EXPECT_EQ(at(*parsed, "lock_volumes"), json::Value(true));
    const json::Value& replay = at(*parsed, "replay");
    EXPECT_EQ(at(replay, "seconds"), json::Value(300));
    EXPECT_EQ(at(replay, "obs_seconds"), json::Value(600));
    EXPECT_EQ(at(replay, "max_mb"), json::Value(512));
    EXPECT_EQ(at(replay, "name_pattern"), json::Value("Clip {date} {time}"));
    EXPECT_EQ(at(replay, "note"),
              json::Value("Replay buffer (from the OBS profile): the last 300 s, at most 512 MB "
                          "(OBS kept 600 s; Studio keeps up to 300 s), named \"Clip {date} "
                          "{time}\"."));
    const std::string report = *at(*parsed, "report").if_string();
    EXPECT_TRUE(report.ends_with("\nFrame rate (from the OBS profile): 29.97 fps.\n")) << report;
    EXPECT_NE(report.find("  Volumes locked in OBS: Music. Studio locks the whole mixer"),
              std::string::npos)
        << report;

    CoreHandle core(core_open(folder.c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find("30000"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("obs_replay_allowed":true)"), std::string::npos) << state;
}

// A value as SOPS writes it when it encrypts a file.
std::string sealed(std::string_view data) {
    return "\"ENC[AES256_GCM,data:" + std::string(data) + ",iv:aXZpdml2,tag:dGFndGFn,type:str]\"";
}

TEST(ImportObsEntry, AnEncryptedFileIsRefusedAndOneWithoutScenesStartsFromAnOrdinaryScene) {
    struct Case {
        std::string file;
        std::string text;
        std::string_view refused;  // a part of the error, or empty when it imports
        std::string_view name;
        std::string_view on_air;
        bool held_no_scene;
    };
    const std::string sops =
        R"("sops":{"age":[{"recipient":"age1qqqq","enc":"-----BEGIN AGE-----"}],)"
        R"("lastmodified":"2026-11-02T18:00:00Z","mac":)" +
        sealed("bWFj") + R"(,"version":"3.9.0"})";
    for (const Case& c : {
             Case{"Locked.json",
                  "{\"name\":" + sealed("U2hvdw==") + ",\"current_scene\":" + sealed("TWFpbg==") +
                      ",\"sources\":[{\"id\":" + sealed("c2NlbmU=") + ",\"name\":" +
                      sealed("TWFpbg==") + ",\"settings\":{\"items\":[]}}]," + sops + "}",
                  "encrypted with SOPS", "", "", false},
             // Told to encrypt only some values, SOPS leaves the others plain.
             Case{"Partly.json",
                  R"({"name":"Show","sources":[{"id":"scene","name":"Main","settings":{"url":)" +
                      sealed("aHR0cA==") + "}}]," + sops + "}",
                  "encrypted with SOPS", "", "", false},
             Case{"Evening.json", R"({"sources":[{"id":"color_source","name":"Card"}]})", "",
                  "Evening", "Scene", true},
             // A "sops" member over plain values is no encryption.
             Case{"Night.json", R"({"name":" \t","sources":[],"sops":{"version":"3.9.0"}})", "",
                  "Night", "Scene", true},
             Case{"Backup.json",
                  "{\"name\":" + sealed("U2hvdw==") +
                      R"(,"sources":[{"id":"scene","name":"Main"}]})",
                  "", "Backup", "Main", false},
         }) {
        SCOPED_TRACE(c.file);
        ScratchFolder space;
        const std::filesystem::path source = write_text(space, c.file, c.text);
        const std::filesystem::path folder = space.path() / "new";
        const std::string answer = take(core_import_obs(source.c_str(), folder.c_str()));
        std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(answer);
        ASSERT_TRUE(parsed.has_value()) << answer;
        if (!c.refused.empty()) {
            EXPECT_EQ(at(*parsed, "ok"), json::Value(false));
            const std::string* error = at(*parsed, "error").if_string();
            ASSERT_NE(error, nullptr) << answer;
            EXPECT_NE(error->find(c.refused), std::string::npos) << *error;
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        ASSERT_EQ(at(*parsed, "ok"), json::Value(true)) << answer;
        EXPECT_EQ(at(*parsed, "name"), json::Value(std::string(c.name)));
        const std::string report = *at(*parsed, "report").if_string();
        EXPECT_TRUE(report.starts_with("Imported \"" + std::string(c.name) + "\" (")) << report;
        EXPECT_EQ(report.find("  The file held no scene; \"Scene\" is a new, empty scene\n") !=
                      std::string::npos,
                  c.held_no_scene)
            << report;

        CoreHandle core(core_open(folder.c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        const std::string state = take(core_state(core.get()));
        std::expected<json::Value, json::ReadError> opened = json::parse_json_value(state);
        ASSERT_TRUE(opened.has_value()) << state;
        const json::Value& collection = at(*opened, "collection");
        const json::Array* scenes = at(collection, "scenes").if_array();
        ASSERT_NE(scenes, nullptr) << state;
        ASSERT_EQ(scenes->size(), 1u) << state;
        EXPECT_EQ(at(scenes->front(), "name"), json::Value(std::string(c.on_air)));
        const json::Object* program = at(collection, "program").if_object();
        ASSERT_TRUE(program != nullptr && program->size() == 1) << state;
        EXPECT_EQ(program->begin()->second, at(scenes->front(), "id"));
    }
}

TEST(ImportObsEntry, TheGlobalAudioOfAFileWithoutScenesIsInTheOpenedCollectionsMixer) {
    ScratchFolder space;
    const std::filesystem::path source = write_text(space, "Desk.json", R"({"name":"Desk",
        "sources":[{"id":"xshm_input","name":"Primary Display"}],
        "AuxAudioDevice1":{"id":"pulse_input_capture","name":"Mic/Aux",
                           "uuid":"55555555-5555-4555-8555-555555555555",
                           "settings":{"device_id":"default"}}})");
    const std::filesystem::path folder = space.path() / "Desk";
    const std::string answer = take(core_import_obs(source.c_str(), folder.c_str()));
    ASSERT_NE(answer.find(R"("ok":true)"), std::string::npos) << answer;

    CoreHandle core(core_open(folder.c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    const std::string mic = "55555555-5555-4555-8555-555555555555";
    std::expected<json::Value, json::ReadError> plan =
        json::parse_json_value(take(core_audio_routing_plan(core.get(), 0)));
    ASSERT_TRUE(plan.has_value());
    const json::Array* routes = at(*plan, "routes").if_array();
    ASSERT_NE(routes, nullptr);
    EXPECT_TRUE(std::ranges::any_of(*routes, [&](const json::Value& route) {
        return at(route, "source") == json::Value(mic);
    })) << json::to_compact_text(*plan);
}

TEST(ImportObsEntry, FailuresAnswerTheirTextAndWriteNothing) {
    ScratchFolder space;
    const std::filesystem::path not_json = write_text(space, "bad.json", "not json");
    const std::filesystem::path missing = space.path() / "missing.json";
    const std::filesystem::path folder = space.path() / "new";
    struct Case {
        std::filesystem::path source;
        std::string answer_start;
    };
    for (const Case& c : {Case{not_json, R"({"error":"not an OBS scene collection: )"},
                          Case{missing, R"({"error":"can't read )" + missing.string() +
                                            ": No such file or directory\",\"ok\":false}"}}) {
        const std::string answer = take(core_import_obs(c.source.c_str(), folder.c_str()));
        EXPECT_TRUE(answer.starts_with(c.answer_start)) << answer;
        EXPECT_TRUE(answer.ends_with(R"(,"ok":false})")) << answer;
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    const std::string not_utf8 = "\xff.json";
    for (auto [from, to] : {std::pair<const char*, const char*>{nullptr, folder.c_str()},
                            {not_json.c_str(), nullptr},
                            {not_utf8.c_str(), folder.c_str()}}) {
        EXPECT_EQ(take(core_import_obs(from, to)), R"({"error":"bad arguments"})");
    }
}

}  // namespace
}  // namespace tandra
