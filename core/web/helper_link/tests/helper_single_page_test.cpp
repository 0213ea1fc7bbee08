// The real helper without "--pool": one page from its own arguments, its handles the first line
// of standard input, its lines without a page prefix, and the statuses of a failed start.

#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "helper_fixture.h"

namespace tandra::web::testing {
namespace {

struct SingleRun {
    std::unique_ptr<WebHelperLink> link;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<HelperEvent> events;

    explicit SingleRun(std::vector<std::string> arguments) {
        HelperLaunch launch;
        launch.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
        launch.arguments = std::move(arguments);
        launch.environment.emplace_back("QT_QPA_PLATFORM", "offscreen");
        // No sink of the page's own unless a test names one.
        launch.removed.emplace_back("PULSE_SINK");
        auto started = WebHelperLink::start(launch, [this](HelperEvent event) {
            const std::lock_guard hold(lock);
            events.push_back(std::move(event));
            changed.notify_all();
        });
        if (!started) {
            ADD_FAILURE() << started.error().message;
            return;
        }
        link = std::move(*started);
    }

    // The exit status, waiting for the end at most to the hang bound.
    std::optional<int> status() {
        const auto limit = std::chrono::steady_clock::now() + hang_bound;
        while (std::chrono::steady_clock::now() < limit) {
            if (const auto ended = link->ended_status()) {
                return ended;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // Whether its standard error came to hold `text` (read on a thread of the link's own).
    bool said(const std::string& text) {
        const auto limit = std::chrono::steady_clock::now() + hang_bound;
        while (link->error_text().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    bool wait_event(const std::function<bool(const HelperEvent&)>& wanted) {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, hang_bound, [&] {
            for (const HelperEvent& event : events) {
                if (wanted(event)) {
                    return true;
                }
            }
            return false;
        });
    }
};

TEST(HelperSinglePage, OnePageFromItsArgumentsDrawsUntilQuit) {
    ScratchFolder site;
    site.write("blue.html", "<html><body style='margin:0;background:rgb(0,0,255)'></body></html>");
    ScratchWebServer server(site.path());
    SingleRun run({"--url=" + server.address("blue.html"), "--width=64", "--height=48", "--fps=0",
                   "--capture-audio"});
    ASSERT_TRUE(run.link);
    auto block = PictureBlock::make(64, 48);
    ASSERT_TRUE(block) << block.error().message;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const std::array<int, 2> handles = {block->descriptor(), wake};
    ASSERT_TRUE(run.link->send("handles shm=0 wake=1", handles));

    // The page's lines carry no "@" prefix: one page, no numbers.
    EXPECT_TRUE(run.wait_event([](const HelperEvent& e) {
        return !e.page && text_member(e.object, "paint") == "cpu" &&
               text_member(e.object, "why") == "Studio's renderer didn't share textures with it";
    })) << run.link->error_text();
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    bool blue = false;
    bool woken = false;
    uint64_t seen = 0;
    while (!(blue && woken) && std::chrono::steady_clock::now() < limit) {
        uint64_t count = 0;
        woken = woken || ::read(wake, &count, sizeof(count)) == sizeof(count);
        auto read = block->read(seen);
        ASSERT_TRUE(read) << read.error().message;
        if (*read) {
            seen = (*read)->number;
            blue = pixel(**read, 10, 10) == std::array<uint8_t, 4>{255, 0, 0, 255};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(blue) << "the page's picture in the block";
    // Its sound is asked for but no sink of its own was named: said once, and the page goes on
    // playing to the system's output.
    EXPECT_TRUE(run.said("tandra-web-helper: couldn't map the sound memory"));
    EXPECT_TRUE(woken) << "the handle line's wake event is the page's";
    EXPECT_TRUE(run.wait_event([](const HelperEvent& e) {
        return !e.page && e.object.find("loaded") != nullptr;
    }));

    // Lines single-page mode doesn't have change nothing; "quit" ends it with 0.
    ASSERT_TRUE(run.link->send("close"));
    ASSERT_TRUE(run.link->send("quit "));
    ASSERT_TRUE(run.link->send("quit"));
    EXPECT_EQ(run.status(), 0) << run.link->error_text();
    ::close(wake);
}

// What ends single-page mode before its page: the status and the line on standard error.
TEST(HelperSinglePage, BadArgumentsAndHandlesEndItWithTheirStatus) {
    struct Case {
        std::vector<std::string> arguments;
        std::string first_line;  // empty: none sent
        int status;
        std::string said;
    };
    const std::string sizes = "need --url and a size up to 8192x8192";
    const std::string no_handles = "no handles from Studio on stdin";
    const std::vector<Case> cases = {
        {{"--width=64"}, "", 2, sizes},
        {{"--url=http://127.0.0.1:9/", "--width=8193"}, "", 2, sizes},
        {{"--url=http://127.0.0.1:9/", "--width=abc"}, "", 2, sizes},
        {{"--url=http://127.0.0.1:9/", "--height=0"}, "", 2, sizes},
        {{"--url=http://127.0.0.1:9/", "--width=8192", "--height=8192"}, "handles wake=5", 3,
         no_handles},
        {{"--url=http://127.0.0.1:9/"}, "open 1 handles shm=0 wake=1", 3, no_handles},
        // The default 1920 x 1080 doesn't fit a block made for 64 x 48.
        {{"--url=http://127.0.0.1:9/", "--width="}, "handles shm=0 wake=1", 3,
         "mapping the picture memory (error "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " / " + c.first_line);
        SingleRun run(c.arguments);
        ASSERT_TRUE(run.link);
        auto block = PictureBlock::make(64, 48);
        ASSERT_TRUE(block);
        const int wake = ::eventfd(0, EFD_CLOEXEC);
        if (!c.first_line.empty()) {
            const std::array<int, 2> handles = {block->descriptor(), wake};
            run.link->send(c.first_line, handles);
        }
        EXPECT_EQ(run.status(), c.status);
        EXPECT_TRUE(run.said("tandra-web-helper: " + c.said)) << run.link->error_text();
        ::close(wake);
    }
}

}  // namespace
}  // namespace tandra::web::testing
