#include "audio/application/native/application_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/application/launcher/program_names.h"

namespace tandra::audio {
namespace {

class FakeSessions final : public AudioSessions {
  public:
    std::vector<AudioSessionInfo> sessions;
    std::vector<std::string> processes;
    std::vector<uint32_t> set_pids;
    std::optional<float> set_volume;
    std::optional<bool> set_mute;

    std::expected<std::vector<AudioSessionInfo>, Error> list_sessions() override {
        return sessions;
    }
    std::vector<std::string> list_process_names() override { return processes; }
    std::expected<uint32_t, Error> set_session_volume(const std::vector<uint32_t>& pids,
                                                      std::optional<float> volume,
                                                      std::optional<bool> mute) override {
        set_pids = pids;
        set_volume = volume;
        set_mute = mute;
        for (AudioSessionInfo& session : sessions) {
            if (std::find(pids.begin(), pids.end(), session.process_id) != pids.end()) {
                session.volume = volume.value_or(session.volume);
                session.muted = mute.value_or(session.muted);
            }
        }
        return static_cast<uint32_t>(pids.size());
    }
};

TEST(ApplicationVolume, NamesAreComparedByTheirLastPartWithoutCaseOrExtension) {
    struct Case {
        const char* name;
        const char* key;
        const char* display;
    };
    const Case cases[] = {
        {"C:\\Apps\\Foo.EXE ", "foo", "Foo.EXE"},
        {"foo.exe", "foo", "foo.exe"},
        {"Foo", "foo", "Foo"},
        {"/usr/bin/Discord", "discord", "Discord"},
        {"Discord.exe.bak", "discord.exe.bak", "Discord.exe.bak"},
        {".exe", "", ".exe"},
        {"dir\\", "", ""},
        {"   ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(application_key(c.name), c.key) << c.name;
        EXPECT_EQ(application_display_name(c.name), c.display) << c.name;
    }
}

TEST(ApplicationVolume, TheDefaultOutputsSessionSpeaksForTheApplication) {
    FakeSessions system;
    system.sessions = {
        {"discord", "Headset", 10, 0.3f, false, false, true},
        {"/opt/Discord", "Speakers", 11, 0.8f, true, true, false},
        {"discord", "Speakers", 11, 0.5f, true, false, false},
        {"other", "Speakers", 12, 0.1f, true, false, true},
    };
    auto reading = read_application_volume(system, "Discord.exe");
    ASSERT_TRUE(reading) << reading.error().message;
    EXPECT_EQ(*reading,
              (ApplicationVolumeReading{"Discord.exe", 0.8f, true, 3, 2, {"Speakers", "Headset"}}));
    EXPECT_EQ(application_volume_text(*reading),
              R"({"executable":"Discord.exe","volume":0.8,"muted":true,"sessions":3,"processes":2,)"
              R"("outputs":["Speakers","Headset"]})");
}

TEST(ApplicationVolume, RefusalsSayWhatIsWrong) {
    FakeSessions system;
    system.sessions = {{"player", "Speakers", 5, 1.0f, true, false, true}};
    system.processes = {"player", "quiet"};
    const float above_one = std::nextafter(1.0f, 2.0f);
    struct Case {
        const char* name;
        std::optional<float> volume;
        const char* error;
    };
    const Case cases[] = {
        {"   ", std::nullopt, "name an application (its .exe, such as Discord.exe)"},
        {".exe", std::nullopt, "name an application (its .exe, such as Discord.exe)"},
        {"quiet", std::nullopt,
         "quiet is running but has no audio session yet (it gets one once it plays a sound)"},
        {"gone.exe", std::nullopt, "gone.exe isn't running"},
        {"player", 1.5f, "an application's volume is 0 to 1, not 1.5"},
        {"player", std::numeric_limits<float>::quiet_NaN(),
         "an application's volume is 0 to 1, not NaN"},
        {"player", std::numeric_limits<float>::infinity(),
         "an application's volume is 0 to 1, not inf"},
        {"player", above_one, "an application's volume is 0 to 1, not 1.0000001"},
    };
    for (const Case& c : cases) {
        auto answer = set_application_volume(system, c.name, c.volume, std::nullopt);
        ASSERT_FALSE(answer) << c.name;
        EXPECT_EQ(answer.error().message, c.error);
    }
    EXPECT_TRUE(set_application_volume(system, "player", -0.0f, std::nullopt));
}

TEST(ApplicationVolume, SettingOnlyTheMuteLeavesEveryVolumeAndAnswersAFreshReading) {
    FakeSessions system;
    system.sessions = {{"player", "Speakers", 7, 0.4f, true, false, true},
                       {"player", "Speakers", 3, 0.6f, true, false, true},
                       {"player", "Speakers", 7, 0.6f, true, false, true}};
    auto answer = set_application_volume(system, "player", std::nullopt, true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(system.set_pids, (std::vector<uint32_t>{3, 7}));
    EXPECT_FALSE(system.set_volume);
    EXPECT_TRUE(answer->muted);
    EXPECT_EQ(answer->volume, 0.4f);
}

}  // namespace
}  // namespace tandra::audio
