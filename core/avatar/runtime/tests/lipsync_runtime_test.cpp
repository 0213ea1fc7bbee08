// The lip-sync runtime end to end: a voice written into a voice tap moves the mouth that an OSC
// receiver we did not write (liblo) hears over UDP; statuses; a closed mouth when it stops.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "avatar/lipsync/tests/synthetic_voice.h"
#include "avatar/runtime/lipsync_runtime.h"
#include "avatar/runtime/tests/test_voice_taps.h"

namespace tandra::avatar {
namespace {

using testing::Speaker;
using testing::TestTap;
using testing::TestTaps;

template <typename Ready>
bool eventually(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

Pairing mic_pairing(uint16_t port) {
    Pairing p = default_pairing();
    p.id = "0192f3a0-7a5e-4000-8000-0000000000a1";
    p.name = "Host";
    p.source_name = " Mic ";  // found by its name, trimmed
    p.port = port;
    p.tuning.attack_ms = 0;
    return p;
}

TEST(LipSyncRuntime, AVoiceInTheTapMovesTheAvatarsMouthOverVmc) {
    FILE* listener =
        ::popen("/usr/bin/python3 " TANDRA_VMC_TEST_DIR "/osc_listener.py until-closed", "r");
    ASSERT_NE(listener, nullptr);
    char line[512];
    ASSERT_NE(std::fgets(line, sizeof line, listener), nullptr) << "the OSC receiver did not start";
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "ready %d", &port), 1) << line;

    auto taps = std::make_shared<TestTaps>();
    {
        LipSyncRuntime runtime;
        runtime.send_audio_engine(taps);
        runtime.send_sources({{"src-1", "Mic"}});
        Settings settings;
        settings.feature = true;
        settings.pairings = {mic_pairing(static_cast<uint16_t>(port))};
        runtime.send_settings(settings);
        ASSERT_TRUE(eventually([&] { return taps->current() != nullptr; }));
        EXPECT_EQ(taps->opened, std::vector<std::string>{"src-1"});
        // The mixer's part: an "ah" block after block, for as long as the test listens.
        const std::vector<float> voice = testing::vowel_sound(780, 1250, 48000, 480 * 40, -30);
        std::shared_ptr<TestTap> tap = taps->current();
        tap->live = true;
        Speaker mixer;
        mixer.start(tap, voice);
        ASSERT_TRUE(eventually([&] {
            const auto status = runtime.read_status();
            return status.size() == 1 && status[0].packets > 0 && status[0].mouth[0] > 0.3f;
        }));
        const PairingStatus status = runtime.read_status()[0];
        mixer.stop();
        EXPECT_EQ(status.state, "sending");
        EXPECT_EQ(status.source, "src-1");
        EXPECT_EQ(status.target, "127.0.0.1:" + std::to_string(port));
        EXPECT_TRUE(status.heard.open);
        EXPECT_EQ(status.error, std::nullopt);
    }  // dropping the runtime closes the mouth
    std::string heard;
    while (std::fgets(line, sizeof line, listener)) {
        heard += line;
    }
    ::pclose(listener);
    size_t open_a = std::string::npos;
    for (size_t at = heard.find("/VMC/Ext/Blend/Val sf A "); at != std::string::npos;
         at = heard.find("/VMC/Ext/Blend/Val sf A ", at + 1)) {
        if (std::stof(heard.substr(at + 24, 6)) > 0.3f) {
            open_a = at;
        }
    }
    ASSERT_NE(open_a, std::string::npos) << heard.substr(0, 2000);
    EXPECT_NE(heard.find("/VMC/Ext/Blend/Val sf A 0.0000", open_a), std::string::npos);
}

TEST(LipSyncRuntime, StatusesSayWhyAPairingDoesNotRun) {
    LipSyncRuntime runtime;
    Settings settings;
    settings.feature = true;
    Pairing no_voice = mic_pairing(39539);
    no_voice.source_name.clear();
    Pairing off = mic_pairing(39539);
    off.id = "0192f3a0-7a5e-4000-8000-0000000000a2";
    off.enabled = false;
    Pairing nowhere = mic_pairing(39539);
    nowhere.id = "0192f3a0-7a5e-4000-8000-0000000000a3";
    nowhere.source_name = "Nobody";
    settings.pairings = {no_voice, off, nowhere};
    runtime.send_settings(settings);
    ASSERT_TRUE(eventually([&] { return runtime.read_status().size() == 3; }));
    auto status = runtime.read_status();
    EXPECT_EQ(status[0].state, "invalid");
    EXPECT_EQ(status[0].error, "Choose whose voice moves the mouth.");
    EXPECT_EQ(status[1].state, "off");
    ASSERT_TRUE(eventually([&] { return runtime.read_status()[2].state == "no_source"; }));
    settings.feature = false;
    runtime.send_settings(settings);
    ASSERT_TRUE(eventually([&] {
        const auto s = runtime.read_status();
        return s[0].state == "off" && s[2].state == "off" && !s[0].error;
    }));
}

}  // namespace
}  // namespace tandra::avatar
