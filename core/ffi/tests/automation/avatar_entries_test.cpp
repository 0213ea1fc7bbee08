// The avatars dialog's entries through the C interface: the fixed parts of the status, refused
// settings, and a running pairing's status until the core that lends it sound closes.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "json/text_reader.h"
#include "model/collection/data_folder.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

TEST(AvatarEntries, TheStatusAndRefusals) {
    const auto status = json::parse_json_value(take(core_avatars_status()));
    ASSERT_TRUE(status && status->is_object());
    EXPECT_EQ(status->find("vmc_port")->data, json::Value(39539).data);
    EXPECT_EQ(status->find("max_pairings")->data, json::Value(16).data);
    EXPECT_EQ(status->find("max_delay_ms")->data, json::Value(1000).data);
    const json::Array& engines = *status->find("engines")->if_array();
    ASSERT_EQ(engines.size(), 2u);
    EXPECT_EQ(*engines[0].find("id")->if_string(), "phonetic");
    EXPECT_EQ(*engines[1].find("name")->if_string(), "Tandra voice (vowels, lightest)");
    EXPECT_EQ(status->find("names")->find("vrm1")->if_array()->at(1), json::Value("ih"));
    EXPECT_EQ(take(core_avatars_configure(nullptr)), R"({"error":"expected a JSON object"})");
    EXPECT_EQ(take(core_avatars_set("\xc3")), R"({"error":"expected a JSON object"})");
    EXPECT_EQ(take(core_avatars_configure(R"({"feature":"yes"})")),
              R"({"error":"feature is true or false"})");
    EXPECT_EQ(take(core_avatars_get()), take(core_avatars_status()));
}

// Opens a core with its data folder under `home`, turns the feature on with one pairing whose
// source is missing, and exits 0 when the pairing's status says so, "avatars.json" keeps it and
// closing the core stops the lip-sync.
[[noreturn]] void pair_and_close(const std::filesystem::path& home) {
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    unsetenv("APPDATA");
    bool ok = false;
    {
        CoreHandle core(core_open(nullptr, nullptr));
        const std::string answer = take(core_avatars_configure(
            R"({"feature":true,"pairings":[{"id":"0192f3a0-7a5e-4000-8000-0000000000c1",)"
            R"("name":"Host","source_name":"Nobody","host":"127.0.0.1","engine":"formant"}]})"));
        ok = core != nullptr && answer.find("\"error\"") == std::string::npos &&
             read_file(data_dir() / "avatars.json").find("Nobody") != std::string::npos;
        ok = ok && poll_until([] {
                 return take(core_avatars_state()).find("\"state\":\"no_source\"") !=
                        std::string::npos;
             });
    }
    const auto threads = core_threads();
    ok = ok && take(core_avatars_lipsync_status()) == "[]" &&
         std::none_of(threads.begin(), threads.end(),
                      [](const std::string& name) { return name.starts_with("tandra-lipsync"); });
    std::exit(ok ? 0 : 1);
}

TEST(AvatarEntries, APairingRunsWhileItsCoreIsOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder home;
    EXPECT_EXIT(pair_and_close(home.path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tandra
