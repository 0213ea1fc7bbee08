// The sound of a page of the real browser helper, playing an oscillator, reaches the page's ring
// through the test's own PipeWire: the helper's engine plays through pipewire-pulse into the
// page's own sink, whose capture hears it and from which nothing reaches the speakers.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "audio/devices/pipewire_host.h"
#include "web/helper_link/helper_engine.h"
#include "web/helper_link/picture_block.h"
#include "web/helper_link/web_helper_link.h"
#include "web/page_addresses/page_addresses.h"
#include "web/page_sound_pipewire/page_sound_sink.h"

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

// What the suite's speakers play, captured from their monitor.
class SpeakersMonitor {
  public:
    SpeakersMonitor() {
        auto host = audio::make_pipewire_host();
        if (!host) {
            ADD_FAILURE() << host.error().message;
            return;
        }
        host_ = std::move(*host);
        std::optional<audio::AudioDevice> monitor;
        for (audio::AudioDevice& device : host_->list_devices()) {
            if (device.id == "pipewire:test_speakers.monitor") {
                monitor = std::move(device);
            }
        }
        if (!monitor) {
            ADD_FAILURE() << "the suite's speakers have no monitor";
            return;
        }
        audio::RingEnds ring = audio::make_sample_ring(96000);
        input_ = std::make_shared<audio::InputSink>();
        input_->writer = std::move(ring.writer);
        reader_ = std::move(ring.reader);
        auto stream = host_->open_input(*monitor, audio::DeviceFormat{}, input_);
        if (!stream) {
            ADD_FAILURE() << stream.error().message;
            return;
        }
        stream_ = std::move(*stream);
    }

    // The loudest of at least `samples` samples the speakers play from now on.
    float loudest_of_next(size_t samples) {
        if (!stream_) {
            return -1;
        }
        reader_.consume(reader_.readable());
        float loudest = 0;
        size_t heard = 0;
        EXPECT_TRUE(poll_until([&] {
            const uint64_t held = reader_.readable();
            std::vector<float> taken(held);
            reader_.copy(0, taken);
            reader_.consume(held);
            for (const float sample : taken) {
                loudest = std::max(loudest, std::abs(sample));
            }
            heard += held;
            std::this_thread::sleep_for(20ms);
            return heard >= samples;
        })) << "the speakers' monitor brought nothing";
        return loudest;
    }

  private:
    std::shared_ptr<audio::DeviceHost> host_;
    std::shared_ptr<audio::InputSink> input_;
    audio::RingReader reader_;
    std::unique_ptr<audio::InputStream> stream_;
};

// A page playing an oscillator, and the folder it is in (removed with it).
class TonePage {
  public:
    TonePage() {
        char folder[] = "/tmp/tandra-page-sound-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            ADD_FAILURE() << "no folder for the page";
            return;
        }
        folder_ = folder;
        std::ofstream(folder_ / "tone.html")
            << "<html><body><script>"
               "const c=new AudioContext();const o=c.createOscillator();"
               "const g=c.createGain();g.gain.value=0.5;o.connect(g);g.connect(c.destination);"
               "o.start();</script></body></html>";
    }
    ~TonePage() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    std::string path() const { return (folder_ / "tone.html").string(); }

  private:
    std::filesystem::path folder_;
};

// One second of stereo sound.
constexpr size_t second_of_samples = 96000;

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

    // A pool's helper, as the engine starts one for a page whose sound it takes.
    auto sink = PageSoundSink::make(page_sound_sink_name(2));
    ASSERT_TRUE(sink) << sink.error().message;
    HelperLaunch launch;
    launch.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    launch.arguments = {"--pool"};
    launch.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"PULSE_SINK", (*sink)->name()}};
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

    float loudest = 0;
    EXPECT_TRUE(poll_until([&] {
        for (const float sample : (*sink)->take()) {
            loudest = std::max(loudest, std::abs(sample));
        }
        std::this_thread::sleep_for(50ms);
        return loudest > 0.1f;
    })) << "the page's ring stayed silent; the helper said: " << (*link)->error_text();
    link->reset();
    ::close(wake);
    std::filesystem::remove_all(folder);
}

TEST_F(HelperPageSound, ASinglePageWhoseSoundIsTakenPlaysOnlyIntoTheSinkItWasGiven) {
    PulseOnPipewire pulse(daemon().runtime_dir());
    SpeakersMonitor speakers;
    TonePage page;
    auto sink = PageSoundSink::make(page_sound_sink_name(1));
    ASSERT_TRUE(sink) << sink.error().message;

    HelperLaunch launch;
    launch.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    launch.arguments = {"--url=" + normalize_page_address(page.path()), "--width=16", "--height=16",
                        "--capture-audio"};
    launch.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"PULSE_SINK", (*sink)->name()}};
    auto link = WebHelperLink::start(launch, {});
    ASSERT_TRUE(link) << link.error().message;
    auto block = PictureBlock::make(16, 16);
    ASSERT_TRUE(block);
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    const std::array<int, 2> descriptors = {block->descriptor(), wake};
    ASSERT_TRUE((*link)->send("handles shm=0 wake=1", descriptors));

    float loudest = 0;
    EXPECT_TRUE(poll_until([&] {
        for (const float sample : (*sink)->take()) {
            loudest = std::max(loudest, std::abs(sample));
        }
        std::this_thread::sleep_for(50ms);
        return loudest > 0.1f;
    })) << "the page's sink stayed silent; the helper said: " << (*link)->error_text();
    EXPECT_LT(speakers.loudest_of_next(second_of_samples), 0.01f)
        << "the page's sound reached the speakers too";
    // A sink named is where the sound goes: nothing to say about sound memory.
    EXPECT_EQ((*link)->error_text().find("couldn't map the sound memory"), std::string::npos);
    (*link)->send("quit");
    link->reset();
    ::close(wake);
}

TEST_F(HelperPageSound, ABrowserSourceThatTakesItsSoundHearsItAndOneThatDoesntPlaysToTheSpeakers) {
    PulseOnPipewire pulse(daemon().runtime_dir());
    SpeakersMonitor speakers;
    TonePage page;
    std::vector<std::string> logged;
    std::mutex logged_lock;
    HelperEngineOptions options;
    options.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    options.supervise = false;
    options.log = [&](const std::string& line) {
        const std::lock_guard hold(logged_lock);
        logged.push_back(line);
    };
    const auto engine = HelperPageEngine::make(std::move(options));
    PageRequest request;
    request.url = page.path();
    request.width = 16;
    request.height = 16;
    request.takes_sound = true;
    auto heard = engine->open_page(request, std::nullopt, "Tone", std::nullopt);
    ASSERT_TRUE(heard) << heard.error().message;
    float loudest = 0;
    EXPECT_TRUE(poll_until([&] {
        engine->tick();
        for (const float sample : (*heard)->take_page_sound()) {
            loudest = std::max(loudest, std::abs(sample));
        }
        std::this_thread::sleep_for(50ms);
        return loudest > 0.1f;
    })) << "the page's sound never came";
    EXPECT_LT(speakers.loudest_of_next(second_of_samples), 0.01f)
        << "the taken page's sound reached the speakers too";
    {
        const std::lock_guard hold(logged_lock);
        EXPECT_EQ(std::count(logged.begin(), logged.end(),
                             "web overlay \"Tone\": its sound goes to its own mixer channel "
                             "(Control audio via Studio), not the system's output"),
                  1);
    }

    // A page whose sound isn't taken keeps the engine's own output.
    request.takes_sound = false;
    auto quiet = engine->open_page(request, std::nullopt, "Tone too", std::nullopt);
    ASSERT_TRUE(quiet) << quiet.error().message;
    EXPECT_TRUE(poll_until([&] {
        engine->tick();
        return speakers.loudest_of_next(4800) > 0.1f;
    })) << "the page that keeps its sound wasn't heard on the speakers";
    EXPECT_TRUE((*quiet)->take_page_sound().empty());
    // A sound page closed while its sink may still be in the making leaves nothing behind.
    request.takes_sound = true;
    auto brief = engine->open_page(request, std::nullopt, "Brief", std::nullopt);
    ASSERT_TRUE(brief) << brief.error().message;
    brief->reset();
    engine->tick();
    heard->reset();
    quiet->reset();
}

// The sound server restarts under a page whose sound is taken: its sink comes back, its helper
// starts again to play into it, and the page is heard again, never reopened by its owner.
TEST_F(HelperPageSound, ATakenPagesSoundComesBackAfterTheSoundServerRestarts) {
    TonePage page;
    std::vector<std::string> logged;
    std::mutex logged_lock;
    HelperEngineOptions options;
    options.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    options.supervise = false;
    options.log = [&](const std::string& line) {
        const std::lock_guard hold(logged_lock);
        logged.push_back(line);
    };
    const auto engine = HelperPageEngine::make(std::move(options));
    PageRequest request;
    request.url = page.path();
    request.width = 16;
    request.height = 16;
    request.takes_sound = true;
    std::optional<PulseOnPipewire> pulse;
    pulse.emplace(daemon().runtime_dir());
    auto heard = engine->open_page(request, std::nullopt, "Tone", std::nullopt);
    ASSERT_TRUE(heard) << heard.error().message;
    const auto hears_it = [&] {
        float loudest = 0;
        return poll_until([&] {
            engine->tick();
            for (const float sample : (*heard)->take_page_sound()) {
                loudest = std::max(loudest, std::abs(sample));
            }
            std::this_thread::sleep_for(50ms);
            return loudest > 0.1f;
        });
    };
    ASSERT_TRUE(hears_it()) << "the page's sound never came";

    pulse.reset();
    const auto restarted = daemon().restart();
    ASSERT_TRUE(restarted) << restarted.error();
    pulse.emplace(daemon().runtime_dir());
    // What the capture held from before the restart is gone by now; only new sound counts.
    EXPECT_TRUE(poll_until([&] {
        engine->tick();
        (void)(*heard)->take_page_sound();
        const std::lock_guard hold(logged_lock);
        return std::count(logged.begin(), logged.end(),
                          "web overlay \"Tone\": its sound server restarted; its browser engine "
                          "starts again to play into it") == 1;
    })) << "the helper wasn't started again";
    EXPECT_TRUE(hears_it()) << "the page's sound didn't come back";
    heard->reset();
}

}  // namespace
}  // namespace tandra::web
