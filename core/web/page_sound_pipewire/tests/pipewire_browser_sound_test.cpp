// A page of a browser process hears that process's sound on a real PipeWire the suite starts:
// the sound of a page process the browser started, never that of another program playing at the
// same time; the capture ends with the last page's leave.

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

#include "testing/pipewire/pipewire_suite.h"
#include "testing/pipewire/playing_program.h"
#include "testing/poll_until.h"
#include "web/page_sound_pipewire/pipewire_browser_sound.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

// A stand-in browser: a shell that starts its page process (pw-cat playing `sound`) as a child
// and waits for it, in a process group of its own that the test ends.
class StandInBrowser {
  public:
    explicit StandInBrowser(const std::string& sound) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execl("/bin/sh", "sh", "-c", "pw-cat --playback \"$0\"; :", sound.c_str(), nullptr);
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
    }
    ~StandInBrowser() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// The mean of the newest 2000 samples the ticket's ring brought in about a third of a second.
std::optional<float> steady_level(AudioCaptureTicket& ticket) {
    (void)ticket.ring.take();
    std::this_thread::sleep_for(300ms);
    const std::vector<float> heard = ticket.ring.take();
    if (heard.size() < 2000) {
        return std::nullopt;
    }
    double sum = 0;
    for (size_t i = heard.size() - 2000; i < heard.size(); ++i) {
        sum += heard[i];
    }
    return static_cast<float>(sum / 2000);
}

class PipewireBrowserSound : public tandra::testing::PipewireSuite {
  protected:
    void SetUp() override {
        PipewireSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        char folder[] = "/tmp/tandra-browser-sound-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        auto graph = audio::PipewireGraph::connect();
        ASSERT_TRUE(graph) << graph.error().message;
        graph_ = std::move(*graph);
    }
    void TearDown() override {
        graph_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    std::string folder_;
    std::shared_ptr<audio::PipewireGraph> graph_;
};

TEST_F(PipewireBrowserSound, APageHearsItsBrowsersPageProcessAndNothingElse) {
    const std::string sound = folder_ + "/page.wav";
    audio::write_steady_wav(sound, 8192, 120);  // 0.25 on both channels
    StandInBrowser browser(sound);
    audio::PlayingProgram other(folder_, "other-player", 16384);  // 0.5, not the browser's

    BrowserAudioCaptures captures(pipewire_browser_sound_capturer(graph_));
    auto ticket = captures.join(browser.pid(), std::make_shared<std::atomic<bool>>(true));
    ASSERT_TRUE(ticket) << ticket.error();
    std::optional<float> level;
    EXPECT_TRUE(poll_until([&] {
        level = steady_level(*ticket);
        return level && std::abs(*level - 0.25f) < 1e-3f;
    })) << "heard " << (level ? *level : -1.0f) << "; the other player said: " << other.said();

    captures.leave(*ticket);
    EXPECT_TRUE(captures.process_ids().empty());
}

}  // namespace
}  // namespace tandra::web
