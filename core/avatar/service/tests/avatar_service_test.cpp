// The avatar state end to end: settings requests refused with their reasons, and a voice heard
// through the attached core's taps that moves a mouth an OSC receiver we did not write (liblo)
// hears over UDP, until the core detaches and the lip-sync stops.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "avatar/lipsync/tests/synthetic_voice.h"
#include "avatar/runtime/tests/test_voice_taps.h"
#include "avatar/service/avatar_service.h"
#include "json/text_reader.h"
#include "testing/poll_until.h"

namespace tandra::avatar {
namespace {

namespace fs = std::filesystem;

json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

bool lipsync_thread_running() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("tandra-lipsync")) {
            return true;
        }
    }
    return false;
}

TEST(AvatarService, RefusedRequestsSayWhyAndChangeNothing) {
    const std::string before = avatar_status_text();
    std::string many = "{\"pairings\":[";
    for (int i = 0; i < 17; ++i) {
        many += std::string(i ? "," : "") + "{\"name\":\"p" + std::to_string(i) + "\"}";
    }
    many += "]}";
    struct Case {
        std::string request;
        std::string error;
    };
    for (const Case& c : {Case{"", "expected a JSON object"}, Case{"[1]", "expected a JSON object"},
                          Case{"{\"feature\":", "expected a JSON object"},
                          Case{"{\"feature\":1}", "feature is true or false"},
                          Case{"{\"pairings\":3}", "pairings: "},
                          Case{"{\"pairings\":[{\"port\":\"x\"}]}", "pairings: "},
                          Case{many, "at most 16 pairings"}}) {
        SCOPED_TRACE(c.request.substr(0, 60));
        const json::Value answer = parsed(configure_avatars_text(c.request));
        const json::Value* error = answer.find("error");
        ASSERT_TRUE(error && error->if_string());
        EXPECT_TRUE(error->if_string()->starts_with(c.error)) << *error->if_string();
    }
    EXPECT_EQ(avatar_status_text(), before);
}

TEST(AvatarService, ATonePairedWithAnAvatarSendsItsMouthOverUdp) {
    const fs::path folder = fs::temp_directory_path() / ("avatar-service-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    set_avatar_folder(folder);

    FILE* listener = ::popen("/usr/bin/python3 " TANDRA_VMC_TEST_DIR "/osc_listener.py until-closed", "r");
    ASSERT_NE(listener, nullptr);
    char line[512];
    ASSERT_NE(std::fgets(line, sizeof line, listener), nullptr) << "the OSC receiver did not start";
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "ready %d", &port), 1) << line;

    auto taps = std::make_shared<testing::TestTaps>();
    const int core = 0;  // stands for the core that lends its sound
    // The core's sources arrive after it attached, as its first audio cycle finds them.
    auto sources = std::make_shared<AudioSources>();
    attach_avatar_audio(&core, {taps, [sources] { return *sources; }});
    const std::string request =
        R"({"feature":true,"pairings":[{"id":"0192f3a0-7a5e-4000-8000-0000000000b1","name":"Host",)"
        R"("source_name":"Mic","host":"127.0.0.1","port":)" +
        std::to_string(port) + R"(,"engine":"formant","enabled":true}]})";
    const json::Value status = parsed(configure_avatars_text(request));
    ASSERT_EQ(status.find("error"), nullptr);
    ASSERT_TRUE(poll_until([] { return lipsync_status_text().find("no_source") != std::string::npos; }));
    *sources = {{"src-1", "Mic"}};
    refresh_avatar_sources();
    EXPECT_EQ(*status.find("feature")->if_bool(), true);
    EXPECT_NE(std::ifstream(folder / "avatars.json").peek(), EOF);  // kept for the next start

    ASSERT_TRUE(poll_until([&] { return taps->current() != nullptr; }));
    std::shared_ptr<testing::TestTap> tap = taps->current();
    tap->live = true;
    {
        testing::Speaker mixer;
        mixer.start(tap, testing::vowel_sound(780, 1250, 48000, 480 * 40, -30));
        std::string last;
        ASSERT_TRUE(poll_until([&] {
            last = lipsync_status_text();
            const json::Value records = parsed(last);
            const json::Value* first = records.if_array() && !records.if_array()->empty()
                                           ? &records.if_array()->front()
                                           : nullptr;
            return first && *first->find("state")->if_string() == "sending" &&
                   first->find("packets")->data != json::Value(uint64_t{0}).data;
        })) << last;
        const json::Value record = parsed(last).if_array()->front();
        EXPECT_EQ(*record.find("source")->if_string(), "src-1");
        EXPECT_EQ(*parsed(avatar_status_text()).find("sources")->if_array()->at(0).find("id")->if_string(),
                  "src-1");
        EXPECT_EQ(*record.find("target")->if_string(), "127.0.0.1:" + std::to_string(port));
        EXPECT_TRUE(record.find("error")->is_null());
    }
    // The core goes: the mouth closes, the lip-sync's threads are joined.
    detach_avatar_audio(&core);
    EXPECT_EQ(lipsync_status_text(), "[]");
    EXPECT_FALSE(lipsync_thread_running());
    std::string heard;
    while (std::fgets(line, sizeof line, listener)) {
        heard += line;
    }
    ::pclose(listener);
    const size_t open = heard.find("/VMC/Ext/Blend/Val sf A 0.");
    ASSERT_NE(heard.find("/VMC/Ext/Blend/Apply"), std::string::npos) << heard.substr(0, 2000);
    EXPECT_NE(heard.rfind("/VMC/Ext/Blend/Val sf A 0.0000"), std::string::npos);
    EXPECT_NE(open, std::string::npos);
    (void)configure_avatars_text(R"({"feature":false,"pairings":[]})");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra::avatar
