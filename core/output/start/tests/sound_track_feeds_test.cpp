#include "output/start/sound_track_feeds.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <future>

namespace tandra {
namespace {

struct Recorder {
    int mixes = 0;
    std::vector<std::string> names;
    std::vector<uint64_t> refused_tracks;
    bool refuse_mix = false;

    SoundFeedStarters starters() {
        return {[this]() -> Result<void> {
                    ++mixes;
                    if (refuse_mix) {
                        return fail("no mix");
                    }
                    return {};
                },
                [this](const SoundTrackFeed& feed) -> Result<void> {
                    names.push_back(feed.thread_name);
                    for (uint64_t refused : refused_tracks) {
                        if (refused == feed.track) {
                            return fail("Resource temporarily unavailable");
                        }
                    }
                    return {};
                }};
    }
};

TEST(SoundTrackFeeds, PlansOfTrackLists) {
    struct Case {
        std::vector<uint64_t> tracks;
        int mixes;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{99}, 1, {}},
        {{99, 99}, 1, {}},
        {{99, 1}, 1, {"tandra-sound-track2"}},
        {{}, 0, {"tandra-sound-track1"}},
        {{0, 5, 3}, 0, {"tandra-sound-track1", "tandra-sound-track6", "tandra-sound-track4"}},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        EXPECT_TRUE(start_sound_tracks(c.tracks, recorder.starters()));
        EXPECT_EQ(recorder.mixes, c.mixes);
        EXPECT_EQ(recorder.names, c.names);
    }
}

TEST(SoundTrackFeeds, RefusedFeedsAreFailuresAndTheOthersStillStart) {
    Recorder recorder;
    recorder.refused_tracks = {1};
    recorder.refuse_mix = true;
    const std::vector<uint64_t> tracks = {0, 99, 1, 2};
    Result<void> started = start_sound_tracks(tracks, recorder.starters());
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message,
              "the VOD-safe mix has no sound feed (no mix); track 1 has no sound feed (Resource "
              "temporarily unavailable)");
    EXPECT_EQ(recorder.names,
              (std::vector<std::string>{"tandra-sound-track1", "tandra-sound-track2",
                                        "tandra-sound-track3"}));
}

TEST(SoundTrackFeeds, DetachedFeedRunsUnderItsName) {
    std::promise<std::string> seen;
    ASSERT_TRUE(start_detached_feed("tandra-sound-track1", [&seen] {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        seen.set_value(name);
    }));
    EXPECT_EQ(seen.get_future().get(), "tandra-sound-tr");
}

// The virtual size of the calling process in bytes.
size_t mapped_bytes() {
    size_t pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%zu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A process with no room left for a thread's stack: the system refuses the feed's thread, and
// the start says so instead of throwing or reporting success.
TEST(SoundTrackFeeds, RefusedThreadIsAFailure) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t room = mapped_bytes() + (1u << 20);
        rlimit tight{room, room};
        if (mapped_bytes() == 0 || setrlimit(RLIMIT_AS, &tight) != 0) {
            _exit(4);
        }
        // Feeds that never end, so none hands its stack back for the next: the first thread may
        // reuse a stack kept from an earlier test, a later one needs room it cannot get.
        Result<void> started;
        for (int i = 0; i < 64 && started; ++i) {
            started = start_detached_feed("tandra-sound-track3", [] { pause(); });
        }
        bool named = !started && started.error().message.starts_with(
                                     "the thread tandra-sound-track3 couldn't start: ");
        _exit(named ? 0 : (started ? 2 : 3));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tandra
