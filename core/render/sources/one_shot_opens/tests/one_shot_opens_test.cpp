#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "base/thread.h"
#include "render/sources/one_shot_opens/alert_sound_open.h"
#include "render/sources/one_shot_opens/screen_open.h"

namespace tandra::render {
namespace {

std::string current_thread_name() {
    std::array<char, 16> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    return name.data();
}

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-one-shot-" + std::to_string(::getpid()) + "-" + name;
}

// Stands for an opened file or capture; says when it is let go.
struct Opened {
    std::string what;
    std::shared_ptr<std::promise<void>> released;
    Opened(std::string w, std::shared_ptr<std::promise<void>> r)
        : what(std::move(w)), released(std::move(r)) {}
    Opened(Opened&& other) noexcept = default;
    Opened& operator=(Opened&&) = delete;
    ~Opened() {
        if (released) {
            released->set_value();
        }
    }
};

TEST(AlertSoundOpen, TheReplyNamesItsFileAndCarriesTheMediaOrWhyNot) {
    const std::string sound = temp_path("ding.wav"), fifo = temp_path("ding.fifo");
    std::ofstream(sound) << "RIFF";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool opens;
        std::string text;  // the failure told, or the media's name
        bool opener_asked;
    };
    const Case cases[] = {
        {sound, true, "ding", true},
        {sound, false, "Invalid data found when processing input", true},
        {fifo, true, "\"" + media_file_name(fifo) + "\" isn't a file (a pipe or a device)", false},
        {temp_path("gone.wav"), true,
         "\"" + media_file_name(temp_path("gone.wav")) + "\" isn't on this computer", false},
    };
    auto worker = alert_sound_open_worker<std::string>();
    for (const Case& c : cases) {
        auto [sender, receiver] = make_channel<AlertSoundReply<std::string>>(1);
        auto asked = std::make_shared<std::promise<std::string>>();
        const bool started = start_alert_sound_open<std::string>(
            worker, c.path,
            [&c, asked](const std::string& path, bool loop,
                        bool option) -> std::expected<std::string, std::string> {
                asked->set_value(current_thread_name() + (loop ? " loop" : "") +
                                 (option ? " option" : "") + " " + path);
                if (!c.opens) {
                    return std::unexpected(c.text);
                }
                return "ding";
            },
            std::move(sender));
        ASSERT_TRUE(started);
        auto reply = receiver.recv();
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->path, c.path);
        const std::string got =
            reply->opened.index() == 0 ? std::get<0>(reply->opened) : std::get<1>(reply->opened);
        EXPECT_EQ(reply->opened.index() == 0, c.opens && c.opener_asked) << c.text;
        EXPECT_EQ(got, c.text);
        // One reply only: the worker has let its sender go.
        EXPECT_FALSE(receiver.recv());
        if (c.opener_asked) {
            // Played once, from the worker's own thread, with the option off.
            EXPECT_EQ(asked->get_future().get(),
                      os_thread_name(alert_sound_open_thread) + " " + c.path);
        }
    }
    ::unlink(sound.c_str());
    ::unlink(fifo.c_str());
}

TEST(AlertSoundOpen, MediaOpenedForARequesterThatIsGoneIsLetGo) {
    const std::string sound = temp_path("late.wav");
    std::ofstream(sound) << "RIFF";
    auto released = std::make_shared<std::promise<void>>();
    auto go_on = std::make_shared<std::promise<void>>();
    auto [sender, receiver] = make_channel<AlertSoundReply<Opened>>(1);
    auto worker = alert_sound_open_worker<Opened>();
    ASSERT_TRUE(start_alert_sound_open<Opened>(
        worker, sound,
        [released, wait = go_on->get_future().share()](const std::string&, bool,
                                                       bool) -> std::expected<Opened, std::string> {
            wait.wait();
            return Opened("late", released);
        },
        std::move(sender)));
    { auto gone = std::move(receiver); }
    go_on->set_value();
    released->get_future().wait();  // the worker dropped the media it could not hand over
    ::unlink(sound.c_str());
}

TEST(ScreenOpen, TheCaptureStartsOnItsOwnThreadFromTheSourcesSettings) {
    CaptureSpec spec;
    spec.target = std::string("display-2");
    spec.fps = 30;
    spec.cursor = false;
    auto worker = screen_open_worker<std::string>();
    for (const bool starts : {true, false}) {
        auto [sender, receiver] = make_channel<ScreenOpenReply<std::string>>(1);
        ASSERT_TRUE(start_screen_open<std::string>(
            worker, spec,
            [&](const CaptureSpec& asked) -> std::expected<std::string, std::string> {
                EXPECT_EQ(asked, spec);
                if (!starts) {
                    return std::unexpected("No display to capture");
                }
                return current_thread_name();
            },
            std::move(sender)));
        auto reply = receiver.recv();
        ASSERT_TRUE(reply);
        if (starts) {
            ASSERT_EQ(reply->index(), 0u);
            EXPECT_EQ(std::get<0>(*reply), os_thread_name(screen_open_thread));
        } else {
            ASSERT_EQ(reply->index(), 1u);
            EXPECT_EQ(std::get<1>(*reply), "No display to capture");
        }
    }
}

TEST(ScreenOpen, ACaptureStartedForARequesterThatIsGoneIsStopped) {
    auto released = std::make_shared<std::promise<void>>();
    auto go_on = std::make_shared<std::promise<void>>();
    auto [sender, receiver] = make_channel<ScreenOpenReply<Opened>>(1);
    auto worker = screen_open_worker<Opened>();
    ASSERT_TRUE(start_screen_open<Opened>(
        worker, CaptureSpec{},
        [released, wait = go_on->get_future().share()](
            const CaptureSpec&) -> std::expected<Opened, std::string> {
            wait.wait();
            return Opened("capture", released);
        },
        std::move(sender)));
    { auto gone = std::move(receiver); }
    go_on->set_value();
    released->get_future().wait();
}

TEST(ScreenOpen, ARequesterThatGoesWhileItsCaptureStartsWaitsForItAndStopsIt) {
    auto released = std::make_shared<std::promise<void>>();
    std::future<void> stopped = released->get_future();
    std::latch started{1};
    std::latch go_on{1};
    auto [sender, receiver] = make_channel<ScreenOpenReply<Opened>>(1);
    struct Requester {
        Receiver<ScreenOpenReply<Opened>> replies;
        LatestJobWorker<ScreenOpenReply<Opened>> worker = screen_open_worker<Opened>();
    };
    auto requester = std::make_unique<Requester>(std::move(receiver));
    ASSERT_TRUE(start_screen_open<Opened>(
        requester->worker, CaptureSpec{},
        [&, released](const CaptureSpec&) -> std::expected<Opened, std::string> {
            started.count_down();
            go_on.wait();
            return Opened("capture", released);
        },
        std::move(sender)));
    started.wait();

    std::latch going{1};
    std::jthread releaser([&] {
        going.wait();
        go_on.count_down();
    });
    going.count_down();
    requester.reset();
    // Stopped before the requester was gone, not later by a thread left running.
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

}  // namespace
}  // namespace tandra::render
