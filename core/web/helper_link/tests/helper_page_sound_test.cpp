// The sound of a page of the real browser helper, playing an oscillator, reaches the page's ring
// through the test's own PipeWire: the helper's engine plays through pipewire-pulse, and the
// capture of the helper's process tree hears it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "web/helper_link/helper_engine.h"
#include "web/helper_link/picture_block.h"
#include "web/helper_link/web_helper_link.h"
#include "web/page_addresses/page_addresses.h"
#include "web/page_sound_pipewire/pipewire_browser_sound.h"

extern char** environ;

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

// pipewire-pulse on the suite's PipeWire (its environment is the test process's own), ready
// once its socket is there.
class PulseOnPipewire {
  public:
    explicit PulseOnPipewire(const std::string& runtime) {
        char* argv[] = {const_cast<char*>("pipewire-pulse"), nullptr};
        if (::posix_spawnp(&pid_, "pipewire-pulse", nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            ADD_FAILURE() << "pipewire-pulse didn't start (scripts/setup installs it)";
            return;
        }
        EXPECT_TRUE(poll_until([&] { return std::filesystem::exists(runtime + "/pulse/native"); }))
            << "pipewire-pulse made no socket";
    }
    ~PulseOnPipewire() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

  private:
    pid_t pid_ = -1;
};

class HelperPageSound : public tandra::testing::PipewireSuite {};

TEST_F(HelperPageSound, APagePlayingAnOscillatorFillsItsRingWithSound) {
    PulseOnPipewire pulse(daemon().runtime_dir());
    char folder[] = "/tmp/tandra-page-sound-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::filesystem::path page = std::filesystem::path(folder) / "tone.html";
    std::ofstream(page) << "<html><body><script>"
                           "const c=new AudioContext();const o=c.createOscillator();"
                           "const g=c.createGain();g.gain.value=0.5;o.connect(g);g.connect(c.destination);"
                           "o.start();setInterval(()=>console.warn('state '+c.state),500);"
                           "</script></body></html>";

    HelperLaunch launch;
    launch.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    launch.arguments = {"--pool"};
    launch.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    auto link = WebHelperLink::start(launch, {});
    ASSERT_TRUE(link) << link.error().message;
    auto block = PictureBlock::make(16, 16);
    ASSERT_TRUE(block);
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    const std::array<int, 2> descriptors = {block->descriptor(), wake};
    ASSERT_TRUE((*link)->send("open 1 handles shm=0 wake=1 args=" +
                                  base64_encode("--url=" + normalize_page_address(page.string()) +
                                                "\n--width=16\n--height=16\n--private"),
                              descriptors));

    auto graph = audio::PipewireGraph::connect();
    ASSERT_TRUE(graph) << graph.error().message;
    BrowserAudioCaptures captures(pipewire_browser_sound_capturer(*graph));
    auto ticket = captures.join((*link)->pid(), std::make_shared<std::atomic<bool>>(true));
    ASSERT_TRUE(ticket) << ticket.error();
    float loudest = 0;
    EXPECT_TRUE(poll_until([&] {
        for (const float sample : ticket->ring.take()) {
            loudest = std::max(loudest, std::abs(sample));
        }
        std::this_thread::sleep_for(50ms);
        return loudest > 0.1f;
    })) << "the page's ring stayed silent; the helper said: " << (*link)->error_text();
    captures.leave(*ticket);
    link->reset();
    ::close(wake);
    std::filesystem::remove_all(folder);
}

TEST_F(HelperPageSound, ABrowserSourceThatTakesItsSoundHearsItAndOneThatDoesntHearsNothing) {
    PulseOnPipewire pulse(daemon().runtime_dir());
    char folder[] = "/tmp/tandra-page-sound-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::filesystem::path page = std::filesystem::path(folder) / "tone.html";
    std::ofstream(page) << "<html><body><script>"
                           "const c=new AudioContext();const o=c.createOscillator();"
                           "o.connect(c.destination);o.start();</script></body></html>";
    HelperEngineOptions options;
    options.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    options.supervise = false;
    const auto engine = HelperPageEngine::make(std::move(options));
    PageRequest request;
    request.url = page.string();
    request.width = 16;
    request.height = 16;
    request.takes_sound = true;
    auto heard = engine->open_page(request, std::nullopt, "Tone", std::nullopt);
    ASSERT_TRUE(heard) << heard.error().message;
    request.takes_sound = false;
    auto quiet = engine->open_page(request, std::nullopt, "Tone too", std::nullopt);
    ASSERT_TRUE(quiet) << quiet.error().message;
    float loudest = 0;
    EXPECT_TRUE(poll_until([&] {
        engine->tick();
        for (const float sample : (*heard)->take_page_sound()) {
            loudest = std::max(loudest, std::abs(sample));
        }
        std::this_thread::sleep_for(50ms);
        return loudest > 0.1f;
    })) << "the page's sound never came";
    EXPECT_TRUE((*quiet)->take_page_sound().empty());
    heard->reset();
    quiet->reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra::web
