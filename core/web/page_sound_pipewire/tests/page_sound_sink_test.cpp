// A page's own sink on a real PipeWire the suite starts: what a program plays into the sink
// reaches the page's samples, what another program plays to the speakers doesn't, and the sink
// leaves the graph with its owner.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/application/native/pipewire_graph.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/pipewire/playing_program.h"
#include "testing/poll_until.h"
#include "web/page_sound_pipewire/page_sound_sink.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

// pw-cat playing `sound` into the sink named `target`, ended with the test.
class PlayerInto {
  public:
    PlayerInto(const std::string& sound, const std::string& target) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execlp("pw-cat", "pw-cat", "--playback", "--target", target.c_str(), sound.c_str(),
                     nullptr);
            ::_exit(127);
        }
    }
    ~PlayerInto() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

  private:
    pid_t pid_ = -1;
};

// The mean of the newest 2000 samples the sink brought in about a third of a second.
std::optional<float> sink_level(PageSoundSink& sink) {
    (void)sink.take();
    std::this_thread::sleep_for(300ms);
    const std::vector<float> heard = sink.take();
    if (heard.size() < 2000) {
        return std::nullopt;
    }
    double sum = 0;
    for (size_t i = heard.size() - 2000; i < heard.size(); ++i) {
        sum += heard[i];
    }
    return static_cast<float>(sum / 2000);
}

bool node_listed(audio::PipewireGraph& graph, const std::string& name) {
    graph.sync();
    for (const audio::GraphNode& node : graph.nodes()) {
        if (node.name == name) {
            return true;
        }
    }
    return false;
}

class PageSoundSinkOnPipewire : public tandra::testing::PipewireSuite {
  protected:
    void SetUp() override {
        PipewireSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        char folder[] = "/tmp/tandra-page-sink-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    std::string folder_;
};

TEST_F(PageSoundSinkOnPipewire, ThePageHearsWhatPlaysIntoItsSinkAndNotTheSpeakers) {
    const std::string name = page_sound_sink_name(7);
    auto sink = PageSoundSink::make(name);
    ASSERT_TRUE(sink) << sink.error().message;
    EXPECT_EQ((*sink)->name(), name);

    const std::string sound = folder_ + "/page.wav";
    audio::write_steady_wav(sound, 8192, 120);  // 0.25 on both channels
    PlayerInto page(sound, name);
    audio::PlayingProgram other(folder_, "other-player", 16384);  // 0.5, to the speakers
    std::optional<float> level;
    EXPECT_TRUE(poll_until([&] {
        level = sink_level(**sink);
        return level && std::abs(*level - 0.25f) < 1e-3f;
    })) << "heard " << (level ? *level : -1.0f) << "; the other player said: " << other.said();
    EXPECT_FALSE((*sink)->failed());

    // Samples not taken in time fill the ring, and what comes after is counted as dropped.
    const uint64_t dropped_before = (*sink)->dropped_frames();
    EXPECT_TRUE(poll_until([&] { return (*sink)->dropped_frames() > dropped_before + 4800; }))
        << "nothing was dropped while nobody took the page's sound";
    EXPECT_EQ((*sink)->take().size(), page_sink_ring_samples);

    auto graph = audio::PipewireGraph::connect();
    ASSERT_TRUE(graph) << graph.error().message;
    EXPECT_TRUE(node_listed(**graph, name));
    sink->reset();
    EXPECT_TRUE(poll_until([&] { return !node_listed(**graph, name); }))
        << "the page's sink stayed after its owner went";
}

// The sound server restarted under a running page: the page's sink comes back under its name,
// and what plays into it is heard again, with nothing of the page made again by its owner.
class PageSoundSinkAcrossRestarts : public PageSoundSinkOnPipewire {};

TEST_F(PageSoundSinkAcrossRestarts, TheSinkAndItsCaptureComeBackWhenTheSoundServerDoes) {
    const std::string name = page_sound_sink_name(11);
    auto sink = PageSoundSink::make(name);
    ASSERT_TRUE(sink) << sink.error().message;
    const std::string sound = folder_ + "/page.wav";
    audio::write_steady_wav(sound, 8192, 120);  // 0.25 on both channels
    const auto heard_at_its_level = [&] {
        const std::optional<float> level = sink_level(**sink);
        return level && std::abs(*level - 0.25f) < 1e-3f;
    };
    {
        PlayerInto page(sound, name);
        ASSERT_TRUE(poll_until(heard_at_its_level)) << "not heard before the restart";
    }
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const auto restarted = daemon().restart();
        ASSERT_TRUE(restarted) << restarted.error();
        ASSERT_TRUE(poll_until([&] { return (*sink)->remade() >= uint64_t(round) && !(*sink)->failed(); }))
            << "the sink wasn't made again";
        auto graph = audio::PipewireGraph::connect();
        ASSERT_TRUE(graph) << graph.error().message;
        EXPECT_TRUE(node_listed(**graph, name));
        PlayerInto page(sound, name);
        EXPECT_TRUE(poll_until(heard_at_its_level)) << "the new capture hears nothing";
    }
    // Its owner letting it go still removes it from the new server's graph.
    sink->reset();
    auto graph = audio::PipewireGraph::connect();
    ASSERT_TRUE(graph) << graph.error().message;
    EXPECT_TRUE(poll_until([&] { return !node_listed(**graph, name); }));
}

}  // namespace
}  // namespace tandra::web

namespace tandra::web {
namespace {

TEST(PageSoundDrops, LossesAreToldOnceTheyAddUpToMoreThanATenthOfASecond) {
    struct Step {
        uint64_t dropped;
        std::optional<std::string> said;
        uint64_t logged_after;
    };
    const std::string tail = " ms of its sound was dropped (Studio didn't take it in time)";
    const std::vector<Step> steps = {
        {0, std::nullopt, 0},
        {4000, std::nullopt, 0},
        {4800, std::nullopt, 0},  // exactly a tenth waits
        {5000, "104" + tail, 5000},
        {9800, std::nullopt, 5000},
        {9801, "100" + tail, 9801},
        {200000, "3962" + tail, 200000},
    };
    uint64_t logged = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dropped);
        EXPECT_EQ(sound_drop_text(step.dropped, logged), step.said);
        EXPECT_EQ(logged, step.logged_after);
    }
}

}  // namespace
}  // namespace tandra::web
