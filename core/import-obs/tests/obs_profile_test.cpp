// The OBS profile of a collection: found beside the collection file, its INI text read, and its
// frame rate and replay buffer carried over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "import-obs/collection_import_file.h"
#include "import-obs/disk/obs_profile.h"
#include "import_fixtures.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {
namespace obs_profile_cases {


TEST(ObsIni, LinesReadAsSectionsKeysAndValuesAsOBSWritesThem) {
    const IniMap ini = parse_ini(
        "\xEF\xBB\xBFtop=1\r\n[ Video ]\r\nFPSType = 2 \n[Broken\n# c=1\n; d=2\nnokey\n"
        "a=b=c\nempty=\nA=upper\nA=later\n[Video]\nFPSNum=30000\n[Other]\nA=elsewhere\n");
    EXPECT_EQ(ini_value(ini, "", "top"), "1");
    EXPECT_EQ(ini_video_value(ini, "FPSType"), "2");
    EXPECT_EQ(ini_video_value(ini, "a"), "b=c");
    EXPECT_EQ(ini_video_value(ini, "empty"), "");
    EXPECT_EQ(ini_video_value(ini, "A"), "later");
    EXPECT_EQ(ini_video_value(ini, "a "), std::nullopt);
    EXPECT_EQ(ini_video_value(ini, "FPSNum"), "30000");
    EXPECT_EQ(ini_value(ini, "Other", "A"), "elsewhere");
    EXPECT_FALSE(ini_video_value(ini, "# c"));
    EXPECT_FALSE(ini_video_value(ini, "nokey"));
    EXPECT_FALSE(ini_value(ini, "video", "FPSType"));
    EXPECT_FALSE(ini_value(ini, "Broken", "a"));
}

TEST(ObsProfile, TheFrameRateFollowsTheKindOfRateOBSWasSetTo) {
    struct Case {
        std::string_view video;
        std::optional<ObsFrameRate> rate;
    };
    const Case cases[] = {
        {"", ObsFrameRate{30, 1}},
        {"FPSType=1", ObsFrameRate{30, 1}},
        {"FPSType=1\nFPSInt=0", std::nullopt},
        {"FPSType=1\nFPSInt=+50", ObsFrameRate{50, 1}},
        {"FPSType=1\nFPSInt=-5", std::nullopt},
        {"FPSType=2\nFPSNum=30000\nFPSDen=1001", ObsFrameRate{30000, 1001}},
        {"FPSType=2\nFPSNum=30000\nFPSDen=0", std::nullopt},
        {"FPSType=2\nFPSDen=2", ObsFrameRate{30, 2}},
        {"FPSType=2\nFPSNum=4294967296", std::nullopt},
        {"FPSType=3\nFPSCommon=60", std::nullopt},
        {"FPSType=x", std::nullopt},
        {"FPSCommon=29.97", ObsFrameRate{30000, 1001}},
        {"FPSCommon=60", ObsFrameRate{60, 1}},
        {"FPSCommon=24 NTSC", ObsFrameRate{24000, 1001}},
        {"FPSCommon=24 ntsc", ObsFrameRate{24, 1}},
        {"FPSCommon=25 PAL", ObsFrameRate{25, 1}},
        {"FPSCommon=23.976", ObsFrameRate{24000, 1001}},
        {"FPSCommon=29.970", std::nullopt},
        {"FPSCommon=", std::nullopt},
        {"FPSType=0\nFPSCommon=59.94", ObsFrameRate{60000, 1001}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_obs_frame_rate("[Video]\n" + std::string(c.video)), c.rate) << c.video;
    }
    EXPECT_EQ(frame_rate_text({30000, 1001}), "29.97");
    EXPECT_EQ(frame_rate_text({24000, 1001}), "23.98");
    EXPECT_EQ(frame_rate_text({30, 1}), "30");
}

TEST(ObsProfile, TheReplayBufferComesFromTheOutputModeInUse) {
    struct Case {
        std::string_view ini;
        std::optional<ObsReplaySettings> replay;
    };
    const Case cases[] = {
        {"[Video]\nFPSInt=30", std::nullopt},
        {"[SimpleOutput]\nRecRBTime=", ObsReplaySettings{false, 20, 512, "Replay", ""}},
        {"[SimpleOutput]\nRecRB=TRUE\nRecRBTime=45\nRecRBSize=+1024",
         ObsReplaySettings{true, 45, 1024, "Replay", ""}},
        {"[SimpleOutput]\nRecRB=yes\nRecRBTime=4294967296",
         ObsReplaySettings{false, 20, 512, "Replay", ""}},
        {"[Output]\nMode=advanced\n[AdvOut]\nRecRB=1\nRecRBTime=90\n[SimpleOutput]\nRecRB=0\n"
         "RecRBTime=5",
         ObsReplaySettings{true, 90, 512, "Replay", ""}},
        {"[Output]\nMode=Advanced\n[SimpleOutput]\nRecRBSuffix=cut",
         ObsReplaySettings{false, 20, 512, "Replay", "cut"}},
        {"[Output]\nMode=simple\n[AdvOut]\nRecRB=1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_obs_replay_settings(c.ini), c.replay) << c.ini;
        EXPECT_EQ(obs_replay_enabled(c.ini), c.replay && c.replay->enabled) << c.ini;
    }

    struct Pattern {
        std::string_view prefix;
        std::string_view suffix;
        std::optional<std::string_view> pattern;
    };
    for (const Pattern& p : {Pattern{"Replay", "", std::nullopt},
                             Pattern{" Replay ", " ", std::nullopt},
                             Pattern{"", "", "{date} {time}"},
                             Pattern{"replay", "", "replay {date} {time}"},
                             Pattern{"Clip", "HQ", "Clip {date} {time} HQ"}}) {
        ObsReplaySettings replay;
        replay.prefix = p.prefix;
        replay.suffix = p.suffix;
        const std::optional<std::string> got = replay_name_pattern(replay);
        EXPECT_EQ(got.has_value(), p.pattern.has_value()) << p.prefix;
        if (got && p.pattern) {
            EXPECT_EQ(*got, *p.pattern);
        }
    }
}

TEST(ObsProfile, TheReplayAnswerHoldsSecondsToWhatOurBufferKeeps) {
    struct Case {
        uint32_t obs_seconds;
        std::string_view prefix;
        uint32_t seconds;
        std::string_view note;
    };
    for (const Case& c : {
             Case{0, "Replay", 1, "Replay buffer (from the OBS profile): the last 1 s, at most 512 MB."},
             Case{300, "Replay", 300,
                  "Replay buffer (from the OBS profile): the last 300 s, at most 512 MB."},
             Case{301, "Replay", 300,
                  "Replay buffer (from the OBS profile): the last 300 s, at most 512 MB (OBS kept "
                  "301 s; Studio keeps up to 300 s)."},
             Case{600, "Clip", 300,
                  "Replay buffer (from the OBS profile): the last 300 s, at most 512 MB (OBS kept "
                  "600 s; Studio keeps up to 300 s), named \"Clip {date} {time}\"."},
         }) {
        ObsReplaySettings replay;
        replay.seconds = c.obs_seconds;
        replay.prefix = c.prefix;
        const ObsReplayAnswer answer = replay_answer(replay);
        EXPECT_EQ(answer.seconds, c.seconds) << c.obs_seconds;
        EXPECT_EQ(answer.obs_seconds, c.obs_seconds);
        EXPECT_EQ(answer.max_mb, 512u);
        EXPECT_EQ(answer.note, c.note);
    }
}

// An OBS settings folder laid out as OBS keeps it, in a folder of the test's own.
class ObsFolder {
  public:
    ObsFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "obs-profile-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "basic" / "scenes");
        std::filesystem::create_directories(root_ / "basic" / "profiles");
        write("basic/scenes/Show.json", R"({"name":"Show"})");
    }
    ~ObsFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    void write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
    std::filesystem::path collection() const { return path("basic/scenes/Show.json"); }

  private:
    std::filesystem::path root_;
};

TEST(ObsProfile, TheProfileInUseIsFoundThroughUserThenGlobalSettingsElseTheOnlyOne) {
    {
        ObsFolder obs;
        obs.write("basic/profiles/Main/basic.ini", "[Video]\n");
        obs.write("user.ini", "[Basic]\nProfileDir=Main\n");
        EXPECT_EQ(find_obs_profile_ini(obs.collection()), obs.path("basic/profiles/Main/basic.ini"));
    }
    {
        ObsFolder obs;
        obs.write("basic/profiles/Main/basic.ini", "");
        obs.write("basic/profiles/Other/basic.ini", "");
        obs.write("user.ini", "[Basic]\nProfileDir=Missing\n");
        obs.write("global.ini", "[Basic]\nProfileDir=Other\n");
        EXPECT_EQ(find_obs_profile_ini(obs.collection()),
                  obs.path("basic/profiles/Other/basic.ini"));
        // Two profiles and no settings file naming one: no guess.
        std::filesystem::remove(obs.path("global.ini"));
        EXPECT_EQ(find_obs_profile_ini(obs.collection()), std::nullopt);
    }
    {
        ObsFolder obs;
        obs.write("basic/profiles/Only/basic.ini", "");
        std::filesystem::create_directories(obs.path("basic/profiles/Empty"));
        std::filesystem::create_directories(obs.path("basic/profiles/Dir/basic.ini"));
        obs.write("user.ini", "\xff\xfe not text");
        EXPECT_EQ(find_obs_profile_ini(obs.collection()), obs.path("basic/profiles/Only/basic.ini"));
    }
    EXPECT_EQ(find_obs_profile_ini("/Show.json"), std::nullopt);
    EXPECT_EQ(find_obs_profile_ini("/scenes/Show.json"), std::nullopt);
    EXPECT_EQ(find_obs_profile_ini("Show.json"), std::nullopt);
}

TEST(ObsProfile, OnlyRegularFilesCountAsSettingsAndNoneIsWaitedOn) {
    // What stands where OBS keeps its settings files: a named pipe would block a plain read,
    // and a folder read through a stream ends the program.
    enum class Kind { pipe, folder, link_to_file, dangling_link };
    const auto make = [](const ObsFolder& obs, const std::string& relative, Kind kind) {
        const std::filesystem::path path = obs.path(relative);
        std::filesystem::create_directories(path.parent_path());
        switch (kind) {
        case Kind::pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::folder:
            std::filesystem::create_directories(path);
            break;
        case Kind::link_to_file:
            obs.write("elsewhere.ini", "[Video]\n");
            std::filesystem::create_symlink(obs.path("elsewhere.ini"), path);
            break;
        case Kind::dangling_link:
            std::filesystem::create_symlink(obs.path("gone.ini"), path);
            break;
        }
    };
    struct Case {
        const char* what;
        const char* file;
        Kind kind;
        const char* found;  // under the OBS folder; empty: no profile
    };
    const Case cases[] = {
        {"a pipe as user.ini", "user.ini", Kind::pipe, "basic/profiles/Other/basic.ini"},
        {"a folder as user.ini", "user.ini", Kind::folder, "basic/profiles/Other/basic.ini"},
        {"a pipe as the named profile's basic.ini", "basic/profiles/Main/basic.ini", Kind::pipe,
         "basic/profiles/Other/basic.ini"},
        {"a link to a file as the named profile's basic.ini", "basic/profiles/Main/basic.ini",
         Kind::link_to_file, "basic/profiles/Main/basic.ini"},
        {"a dangling link as the named profile's basic.ini", "basic/profiles/Main/basic.ini",
         Kind::dangling_link, "basic/profiles/Other/basic.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObsFolder obs;
        // user.ini names Main, global.ini names Other; each profile holds its basic.ini unless
        // the case puts something else there.
        if (std::string_view(c.file) != "user.ini") {
            obs.write("user.ini", "[Basic]\nProfileDir=Main\n");
        }
        obs.write("global.ini", "[Basic]\nProfileDir=Other\n");
        obs.write("basic/profiles/Other/basic.ini", "[Video]\n");
        if (std::string_view(c.file) == "user.ini") {
            obs.write("basic/profiles/Main/basic.ini", "[Video]\n");
        }
        make(obs, c.file, c.kind);
        EXPECT_EQ(find_obs_profile_ini(obs.collection()), obs.path(c.found));
    }
    // The only profile there is, when what it holds is no file, is no profile.
    for (Kind kind : {Kind::pipe, Kind::folder, Kind::dangling_link}) {
        ObsFolder obs;
        make(obs, "basic/profiles/Only/basic.ini", kind);
        EXPECT_EQ(find_obs_profile_ini(obs.collection()), std::nullopt);
    }
}

TEST(ObsProfile, TheImportRunsAtTheProfilesRateWhenItCanAndSaysSo) {
    struct Case {
        std::string_view video;
        std::optional<std::string_view> line;
        uint32_t num;
        uint32_t den;
    };
    for (const Case& c : {
             Case{"FPSType=2\nFPSNum=30000\nFPSDen=1001",
                  "Frame rate (from the OBS profile): 29.97 fps.", 30000, 1001},
             Case{"FPSType=1\nFPSInt=500",
                  "Frame rate: OBS ran at 500 fps, which Studio can't; the canvas stays at 60 fps "
                  "(Settings \u203a Video \u203a Frame rate).",
                  60, 1},
             Case{"FPSType=9", std::nullopt, 60, 1},
         }) {
        ModelState state = fx::imported(R"({"name":"Show"})").collection;
        const std::optional<std::string> line =
            apply_obs_profile(state, "[Video]\n" + std::string(c.video) +
                                         "\n[SimpleOutput]\nRecRB=true\n");
        EXPECT_EQ(line.has_value(), c.line.has_value()) << c.video;
        if (line && c.line) {
            EXPECT_EQ(*line, *c.line);
        }
        EXPECT_EQ(main_canvas(state)->fps, (Rational{c.num, c.den})) << c.video;
        EXPECT_TRUE(state.obs_replay_allowed);
    }
}

TEST(ObsProfile, TheFileImportAddsTheProfilesLineAndReplayBuffer) {
    ObsFolder obs;
    obs.write("basic/profiles/Main/basic.ini",
              "[Video]\nFPSType=0\nFPSCommon=29.97\n[SimpleOutput]\nRecRB=true\nRecRBTime=0\n");
    const std::filesystem::path folder = obs.path("new");
    std::expected<ObsImportDone, std::string> done =
        import_obs_collection_file(obs.collection(), folder);
    ASSERT_TRUE(done.has_value()) << done.error();
    EXPECT_TRUE(done->report.ends_with("\nFrame rate (from the OBS profile): 29.97 fps.\n"))
        << done->report;
    ASSERT_TRUE(done->replay.has_value());
    EXPECT_EQ(done->replay->seconds, 1u);
    EXPECT_FALSE(done->lock_volumes);
}

}  // namespace obs_profile_cases
}  // namespace
}  // namespace tandra
