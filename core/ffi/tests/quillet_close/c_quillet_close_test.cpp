// Closing the core joins the Quillet streams' sound feeds and the VOD shares' workers: a share
// that still has an output wanting its blocks ends with the audio engine's taps, and its worker
// has been joined by the time core_close returns. A private PipeWire stands in for the user's.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "audio/control/core_audio.h"
#include "audio/engine/audio_engine.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "quillet/feeds/vod_shares.h"
#include "quillet/golive/feed_joins.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

class QuilletCloseTest : public tandra::testing::PipewireSuite {};

// The names of this process's threads that begin with `prefix` (names are cut at 15 bytes).
std::vector<std::string> threads_named(const std::string& prefix) {
    std::vector<std::string> found;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return found;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with(prefix)) found.push_back(name);
    }
    ::closedir(tasks);
    return found;
}

TEST_F(QuilletCloseTest, CoreCloseJoinsAVodShareWorkerWhoseOutputStillWantsSound) {
    ffi_testing::CoreHandle core(core_open(nullptr, nullptr));
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->audio && core->audio->engine) << "the core opened without its audio engine";
    audio::AudioEngine* engine = core->audio->engine.get();
    const size_t workers_before = quillet::vod_shares().worker_count();

    auto blocks = std::make_shared<std::atomic<int>>(0);
    std::expected<uint64_t, Error> share = quillet::share_vod_sound(
        quillet::vod_shares(), engine,
        [engine](size_t room) { return engine->add_vod_tap(room); },
        [blocks](uint64_t tag, const audio::TapBlock&) {
            EXPECT_EQ(tag, quillet::vod_sound_tag);
            ++*blocks;
            return true;  // this output never stops wanting sound
        });
    ASSERT_TRUE(share) << share.error().message;
    EXPECT_EQ(quillet::vod_shares().worker_count(), workers_before + 1);
    EXPECT_TRUE(poll_until([&] { return blocks->load() > 0; }, 30s))
        << "the share's worker never received a block";
    EXPECT_FALSE(threads_named("tandra-sound-vo").empty());

    core.reset();  // core_close

    EXPECT_EQ(quillet::vod_shares().worker_count(), 0u);
    EXPECT_TRUE(threads_named("tandra-sound-vo").empty());
    EXPECT_EQ(quillet::join_quillet_feeds(false), 0u);
    EXPECT_TRUE(threads_named("tandra-quillet-").empty());
    // The share went with its tap.
    const auto shares = quillet::vod_shares().shares.strict();
    for (const quillet::VodShare& left : *shares) {
        EXPECT_NE(left.id, *share);
    }
}

}  // namespace
}  // namespace tandra
