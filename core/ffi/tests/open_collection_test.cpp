// Opening a collection folder: new, saved, recovered from its backup, refused when newer, and a
// folder whose name is not UTF-8 kept as that folder; the memory log running while one is open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <utility>

#include "base/file_text.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr const char* scene_a = "0192f3a0-7a5e-7000-8000-00000000000a";

std::string add_scene(TandraCore* core, const std::string& name) {
    return take(core_apply_transaction(
        core, ui_transaction("Add", create_scene(scene_a, name)).c_str()));
}

TEST(CoreOpen, InMemoryCollectionIsNewAndNeedsNoSaving) {
    CoreHandle core = open_in_memory();
    std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("fps":{"den":1,"num":60},)"), std::string::npos);
    EXPECT_NE(state.find(R"("name":"Main",)"), std::string::npos);
    EXPECT_NE(state.find(R"("resolution":[1920,1080])"), std::string::npos);
    EXPECT_NE(state.find(R"("name":"Scene")"), std::string::npos);
    EXPECT_NE(state.find(R"("transition":{"duration_ms":300,"type":"fade"})"), std::string::npos)
        << state;
    EXPECT_TRUE(state.ends_with(R"("loaded_from":"new","rev":0})"));
    EXPECT_EQ(core_save_now(core.get(), 0), 1);
    core_automation_set_fire_log(core.get(), 0);
}

TEST(CoreOpen, AnEmptyFolderGetsANewCollectionSavedThereAndOnClose) {
    ScratchFolder folder;
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        EXPECT_TRUE(take(core_state(core.get())).ends_with(R"("loaded_from":"new","rev":0})"));
        EXPECT_NE(add_scene(core.get(), "Saved now").find("committed"), std::string::npos);
        EXPECT_EQ(core_save_now(core.get(), 5000), 1);
        EXPECT_NE(read_file(folder.path() / "collection.json").find("Saved now"),
                  std::string::npos);
        take(core_apply_transaction(
            core.get(),
            ui_transaction("Rename", std::string(R"({"cmd":"rename","id":")") + scene_a +
                                         R"(","name":"Saved on close"})")
                .c_str()));
    }
    EXPECT_NE(read_file(folder.path() / "collection.json").find("Saved on close"),
              std::string::npos);

    CoreHandle again(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(again, nullptr);
    std::string state = take(core_state(again.get()));
    EXPECT_NE(state.find("Saved on close"), std::string::npos);
    EXPECT_TRUE(state.ends_with(R"("loaded_from":{"from":"primary"},"rev":0})")) << state;
}

TEST(CoreOpen, ADamagedFileOpensFromItsBackupAndSaysSo) {
    ScratchFolder folder;
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        add_scene(core.get(), "In the backup");
        ASSERT_EQ(core_save_now(core.get(), 5000), 1);
    }
    std::filesystem::copy_file(folder.path() / "collection.json",
                               folder.path() / "collection.json.bak",
                               std::filesystem::copy_options::overwrite_existing);
    write_file(folder.path() / "collection.json", "{ damaged");

    testing::internal::CaptureStderr();
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    std::string line = without_audio_lines(testing::internal::GetCapturedStderr());
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(line.starts_with("[tandra] collection.json couldn't be read (not a valid "
                                 "collection: "))
        << line;
    EXPECT_NE(line.find("); opened from Backup; the unreadable file is at Some(\""),
              std::string::npos)
        << line;
    std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find("In the backup"), std::string::npos);
    size_t at = state.find(R"("loaded_from":{"from":"backup","recovered":{"corrupt_copy":")");
    ASSERT_NE(at, std::string::npos) << state;
    EXPECT_NE(state.find(R"(collection.json.corrupt-)", at), std::string::npos);
    EXPECT_NE(state.find(R"(","error":"not a valid collection: )", at), std::string::npos);
}

TEST(CoreOpen, MisreadCameraSizesAreRepairedBeforeAnyoneSeesThem) {
    ScratchFolder folder;
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        // A width shifted left by 16 bits, as an earlier import stored it.
        std::string answer = take(core_apply_transaction(
            core.get(),
            ui_transaction("Camera",
                           R"({"cmd":"create_source","id":"0192f3a0-7a5e-7000-8000-0000000000c1",)"
                           R"("type_id":"tandra.camera","name":"Cam","props":{"values":)"
                           R"({"layout_size":{"t":"text","v":"125829120x1080"}}}})")
                .c_str()));
        ASSERT_NE(answer.find("committed"), std::string::npos) << answer;
    }
    testing::internal::CaptureStderr();
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()),
              "capture: \"Cam\" layout_size 125829120x1080 was a misread OBS V4L2 value; now "
              "1920x1080\n");
    std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("layout_size":{"t":"text","v":"1920x1080"})"), std::string::npos);
    EXPECT_TRUE(state.ends_with(R"("loaded_from":{"from":"primary"},"rev":1})")) << state;
    // A repair of the core's own leaves nothing to undo.
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":null})");
}

// No edit can store a frame rate without a denominator, but a file can hold one.
TEST(CoreOpen, AFrameRateWithoutDenominatorIsRepairedToTheDefault) {
    ScratchFolder folder;
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        ASSERT_NE(add_scene(core.get(), "Live").find("committed"), std::string::npos);
    }
    const std::filesystem::path file = folder.path() / "collection.json";
    std::string text = read_file(file);
    const std::string stored = "\"den\": 1,\n        \"num\": 60";
    ASSERT_NE(text.find(stored), std::string::npos) << text;
    text.replace(text.find(stored), stored.size(), "\"den\": 0,\n        \"num\": 30");
    write_file(file, text);

    testing::internal::CaptureStderr();
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()),
              "canvas \"Main\": frame rate 30/0 has no denominator; now 60/1\n");
    const std::string state = take(core_state(core.get()));
    EXPECT_EQ(state.find(R"("den":0)"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("fps":{"den":1,"num":60})"), std::string::npos) << state;
    EXPECT_TRUE(state.ends_with(R"("rev":1})")) << state;
}

// A web page imported with its sound on the speakers: an alert page stays on the mixer, any
// other page is marked silent; both stop being monitored, so the next open repairs nothing.
TEST(CoreOpen, WebPagesPlayedToTheSpeakersAreRepairedOnce) {
    ScratchFolder folder;
    auto page = [](const char* id, const char* name, const char* url) {
        return std::string(R"({"cmd":"create_source","id":")") + id +
               R"(","type_id":"tandra.browser","name":")" + name +
               R"(","props":{"values":{"obs_id":{"t":"text","v":"browser_source"},)"
               R"("url":{"t":"text","v":")" + url + R"("}}}},{"cmd":"add_audio","source":")" +
               id + R"("},{"cmd":"set_audio","source":")" + id +
               R"(","field":{"field":"monitor","value":"monitor_and_output"}})";
    };
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        std::string answer = take(core_apply_transaction(
            core.get(),
            ui_transaction("Pages",
                           page("0192f3a0-7a5e-7000-8000-0000000000d1", "Alerts",
                                "https://example.com/alert-box/v3") +
                               "," +
                               page("0192f3a0-7a5e-7000-8000-0000000000d2", "Clock",
                                    "https://example.com/clock"))
                .c_str()));
        ASSERT_NE(answer.find("committed"), std::string::npos) << answer;
    }
    testing::internal::CaptureStderr();
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()),
                  "web page \"Alerts\": played to the speakers in OBS; now on the mixer (not "
                  "monitored), never the speakers by itself\n"
                  "web page \"Clock\": played to the speakers in OBS; looks silent, so picture "
                  "only (marked No audio)\n");
        std::string state = take(core_state(core.get()));
        EXPECT_EQ(state.find("monitor_and_output"), std::string::npos) << state;
        EXPECT_TRUE(state.ends_with(R"("rev":1})")) << state;
        EXPECT_EQ(core_save_now(core.get(), 5000), 1);
    }
    testing::internal::CaptureStderr();
    CoreHandle again(core_open(folder.path().c_str(), nullptr));
    EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()), "");
}

// No edit can set a gain, pan, sync offset or viewer volume out of its range, but a file can hold
// one: it opens at the nearest value an edit could set, said once.
TEST(CoreOpen, OutOfRangeAudioSettingsAreRepairedToWhatAnEditSets) {
    ScratchFolder folder;
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        std::string answer = take(core_apply_transaction(
            core.get(),
            ui_transaction("Tone",
                           R"({"cmd":"create_source","id":"0192f3a0-7a5e-7000-8000-0000000000e1",)"
                           R"("type_id":"tandra.color","name":"Tone","props":{"values":{}}},)"
                           R"({"cmd":"add_audio","source":"0192f3a0-7a5e-7000-8000-0000000000e1"})")
                .c_str()));
        ASSERT_NE(answer.find("committed"), std::string::npos) << answer;
    }
    const std::filesystem::path file = folder.path() / "collection.json";
    std::string text = read_file(file);
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"gain_db", "1e30"},
                                     {"pan", "7.5"},
                                     {"sync_offset", "1e12"},
                                     {"viewer_volume", "5"}}) {
        const std::regex stored("\"" + key + "\": [-0-9.e]+");
        ASSERT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), stored),
                                std::sregex_iterator()),
                  1)
            << key << " in " << text;
        text = std::regex_replace(text, stored, "\"" + key + "\": " + value);
    }
    write_file(file, text);

    testing::internal::CaptureStderr();
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()),
                  "source \"Tone\": gain 1e+30 dB is outside -100 to 26 dB; now 26 dB\n"
                  "source \"Tone\": pan 7.5 is outside 0 to 1; now 1\n"
                  "source \"Tone\": sync offset 1000000000000 s is outside -20 to 20 s; now 20 "
                  "s\n"
                  "source \"Tone\": viewer volume 5 is outside 0 to 1; now 1\n");
        const std::string state = take(core_state(core.get()));
        EXPECT_NE(state.find(R"("gain_db":26)"), std::string::npos) << state;
        EXPECT_NE(state.find(R"("pan":1)"), std::string::npos) << state;
        EXPECT_NE(state.find(R"("sync_offset":20)"), std::string::npos) << state;
        EXPECT_TRUE(state.ends_with(R"("rev":1})")) << state;
        // A repair of the core's own leaves nothing to undo.
        EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":null})");
        EXPECT_EQ(core_save_now(core.get(), 5000), 1);
    }
    testing::internal::CaptureStderr();
    CoreHandle again(core_open(folder.path().c_str(), nullptr));
    EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()), "");
}

TEST(CoreOpen, ANewerSchemaIsRefusedWithoutTryingTheBackup) {
    ScratchFolder folder;
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        add_scene(core.get(), "Newer");
        ASSERT_EQ(core_save_now(core.get(), 5000), 1);
    }
    std::filesystem::copy_file(folder.path() / "collection.json",
                               folder.path() / "collection.json.bak",
                               std::filesystem::copy_options::overwrite_existing);
    std::string text = read_file(folder.path() / "collection.json");
    size_t at = text.find(R"("schema_version": 1)");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 19, R"("schema_version": 7)");
    write_file(folder.path() / "collection.json", text);

    char* error = nullptr;
    EXPECT_EQ(core_open(folder.path().c_str(), &error), nullptr);
    // Nothing is open, so the refusal does not say "open read-only".
    EXPECT_EQ(take(error), "{\"error\":\"this collection was saved by a newer version (schema 7); "
                           "it can't be opened by this version\"}");
    EXPECT_EQ(core_open(folder.path().c_str(), nullptr), nullptr);
    EXPECT_EQ(read_file(folder.path() / "collection.json"), text);
}

TEST(CoreOpen, AFolderNamedInOtherBytesThanUtf8IsStillThatFolder) {
    ScratchFolder parent;
    std::filesystem::path folder = parent.path() / std::string("Show \xe9t\xe9");
    std::filesystem::create_directory(folder);
    {
        CoreHandle core(core_open(folder.c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        add_scene(core.get(), "Kept");
    }
    EXPECT_NE(read_file(folder / "collection.json").find("Kept"), std::string::npos);
}

// The memory log runs while a core is open and its thread is gone after the last close, so no
// line is written from a process whose core has been torn down.
bool memory_log_thread_alive() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::optional<std::string> comm = read_file_text(task.path() / "comm");
        if (comm && comm->starts_with("tandra-mem-log")) {
            return true;
        }
    }
    return false;
}

TEST(CoreMemoryLog, RunsWhileOpenAndIsJoinedAtEachLastClose) {
    ::unsetenv("TANDRA_NO_PROC_LOG");
    for (int round = 0; round < 2; ++round) {
        {
            CoreHandle first = open_in_memory();
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(memory_log_thread_alive()) << "round " << round;
            {
                CoreHandle second = open_in_memory();
                ASSERT_NE(second, nullptr);
            }
            // Another core is still open: the log goes on.
            EXPECT_TRUE(memory_log_thread_alive()) << "round " << round;
        }
        EXPECT_FALSE(memory_log_thread_alive()) << "round " << round;
    }
}

TEST(CoreMemoryLog, TheSwitchKeepsItOffWhileTheCoreIsOpen) {
    ::setenv("TANDRA_NO_PROC_LOG", "", 1);
    {
        CoreHandle core = open_in_memory();
        ASSERT_NE(core, nullptr);
        EXPECT_FALSE(memory_log_thread_alive());
    }
    ::unsetenv("TANDRA_NO_PROC_LOG");
}

}  // namespace
}  // namespace tandra
