// The helper's page engine on the real helper, its clock in the test's hands: failed loads
// worded and tried again, a killed renderer reloaded, and a helper that keeps ending restarted
// after 1, 2, 4 and 8 s until the fifth end gives up.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "helper_fixture.h"
#include "web/helper_link/helper_engine.h"
#include "web/page_procs.h"

namespace tandra::web::testing {
namespace {

using namespace std::chrono_literals;

class HelperEngine : public ::testing::Test {
  protected:
    NavClock::time_point now_ = NavClock::time_point{} + 1000s;
    mutable std::mutex lock_;
    std::vector<std::string> log_;
    std::shared_ptr<HelperPageEngine> engine;

    void SetUp() override {
        HelperEngineOptions options;
        options.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
        options.supervise = false;
        options.clock.now = [this] {
            const std::lock_guard hold(lock_);
            return now_;
        };
        options.clock.wall_ms = [] { return uint64_t{0}; };
        options.log = [this](const std::string& line) {
            const std::lock_guard hold(lock_);
            log_.push_back(line);
        };
        engine = HelperPageEngine::make(std::move(options));
    }
    void advance(NavClock::duration by) {
        const std::lock_guard hold(lock_);
        now_ += by;
    }
    std::vector<std::string> log() const {
        const std::lock_guard hold(lock_);
        return log_;
    }
    std::unique_ptr<PageHandle> open(const std::string& url, std::string_view label = "Overlay") {
        PageRequest request;
        request.url = url;
        request.width = 48;
        request.height = 32;
        auto page = engine->open_page(request, std::nullopt, label, std::nullopt);
        EXPECT_TRUE(page) << page.error().message;
        return page ? std::move(*page) : nullptr;
    }
    // Ticks until `done` holds, at the hang bound at most.
    void tick_until(const std::function<bool()>& done,
                    std::source_location where = std::source_location::current()) {
        tick_engine_until(*engine, done, where);
    }
    static bool shows(const PageHandle& page, std::array<uint8_t, 4> bgra) {
        const auto frame = page.page_latest_frame();
        return frame && frame->pixels->size() >= 4 &&
               std::equal(bgra.begin(), bgra.end(), frame->pixels->begin());
    }
};

TEST_F(HelperEngine, AFailedLoadIsWordedAndTriedAgainLater) {
    const uint16_t port = closed_loopback_port();
    const auto page2 = open("http://127.0.0.1:" + std::to_string(port) + "/");
    const std::string site = "127.0.0.1:" + std::to_string(port);
    tick_until([&] { return page2->page_error() == "Can't reach " + site + " (connection refused). Retrying in 2\u00A0s\u2026"; });
    advance(1500ms);
    EXPECT_EQ(page2->page_error(), "Can't reach " + site + " (connection refused). Retrying\u2026");
    advance(500ms);
    tick_until([&] { return page2->page_error() == "Can't reach " + site + " (connection refused). Retrying in 5\u00A0s\u2026"; });
}

TEST_F(HelperEngine, AKilledRendererIsLoadedAgainASecondLater) {
    ScratchFolder site;
    site.write("red.html", "<html><body style='background:#ff0000'></body></html>");
    ScratchWebServer server(site.path());
    const auto page = open(server.address("red.html"));
    tick_until([&] { return shows(*page, {0, 0, 255, 255}); });
    const auto helper = engine->helper_pid(std::nullopt);
    ASSERT_TRUE(helper);
    // The renderers are the grandchildren in the helper's group; killing the whole group but
    // the helper and its zygotes ends them.
    bool killed = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
        if (pid <= 0 || pid == *helper || ::getpgid(pid) != *helper) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        std::ifstream cmdline(entry.path() / "cmdline");
        std::stringstream words;
        words << cmdline.rdbuf();
        if (parent != *helper && words.str().find("--type=zygote") != std::string::npos) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ASSERT_TRUE(killed) << "no renderer found";
    const auto reloading = [&] {
        for (const auto& line : log()) {
            if (line == "web overlay \"Overlay\": its page's renderer ended (the page's renderer was killed); loading it again in 1 s" ||
                line == "web overlay \"Overlay\": its page's renderer ended (the page's renderer crashed); loading it again in 1 s") {
                return true;
            }
        }
        return false;
    };
    tick_until(reloading);
    const uint64_t before = page->page_latest_frame()->number;
    advance(1s);
    tick_until([&] { const auto f = page->page_latest_frame(); return f && f->number > before && shows(*page, {0, 0, 255, 255}); });
    EXPECT_EQ(page->page_error(), std::nullopt);
    EXPECT_EQ(page->view()->nav_snapshot().state, NavStateKind::ok);
    // Every picture read was whole-page memory of 48 x 32, counted once; reading leaves zeros.
    const PageStats stats = page->view()->take_page_stats();
    EXPECT_GE(stats.delivered, 2u);
    EXPECT_EQ(stats.cpu_bytes, stats.delivered * 48 * 32 * 4);
    EXPECT_EQ(page->view()->take_page_stats(), PageStats{});
}

TEST_F(HelperEngine, AHelperThatKeepsEndingIsRestartedUntilTheFifthEnd) {
    ScratchFolder site;
    site.write("red.html", "<html><body style='background:#ff0000'></body></html>");
    ScratchWebServer server(site.path());
    const auto page = open(server.address("red.html"));
    uint64_t drawn = 0;
    // Each helper run draws the page anew.
    const auto drawn_again = [&] {
        const auto frame = page->page_latest_frame();
        if (!frame || frame->number <= drawn || !shows(*page, {0, 0, 255, 255})) {
            return false;
        }
        drawn = frame->number;
        return true;
    };
    for (const auto delay : {1s, 2s, 4s, 8s}) {
        tick_until(drawn_again);
        const auto helper = engine->helper_pid(std::nullopt);
        ASSERT_TRUE(helper);
        ::kill(-*helper, SIGKILL);
        tick_until([&] { return !engine->helper_pid(std::nullopt); });
        const std::string said = log().back();
        EXPECT_TRUE(said.ends_with("; starting it again in " + std::to_string(delay.count()) + " s")) << said;
        EXPECT_TRUE(said.starts_with("web pages: their browser engine (1 pages) ended: it ended (exit code: 137); ")) << said;
        advance(delay - 1ms);
        engine->tick();
        EXPECT_FALSE(engine->helper_pid(std::nullopt)) << "started again too soon";
        advance(1ms);
        engine->tick();
        EXPECT_TRUE(engine->helper_pid(std::nullopt));
    }
    tick_until(drawn_again);
    ::kill(-*engine->helper_pid(std::nullopt), SIGKILL);
    tick_until([&] { return !engine->helper_pid(std::nullopt); });
    const auto error = page->page_error();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("This browser source keeps crashing (5 times in a row: ")) << *error;
    EXPECT_TRUE(error->ends_with("). Studio stopped restarting it and tries again in a few minutes, or as soon as you change it.")) << *error;
    advance(10min);
    engine->tick();
    EXPECT_FALSE(engine->helper_pid(std::nullopt));
}

TEST_F(HelperEngine, TheInteractiveViewsClickReachesThePage) {
    ScratchFolder site;
    site.write("click.html",
               "<html><body style='margin:0;background:#ff0000'><script>"
               "document.addEventListener('mousedown',()=>{document.body.style.background='#00ff00'});"
               "</script></body></html>");
    ScratchWebServer server(site.path());
    const auto page = open(server.address("click.html"));
    // Loaded: the page takes input at once from then on.
    tick_until([&] {
        return page->view()->nav_snapshot().state == NavStateKind::ok && shows(*page, {0, 0, 255, 255});
    });
    // The number of the page's latest frame is told without copying the frame, and the frame
    // asked for again while the helper published nothing is not copied again.
    const uint64_t before = page->page_frame_number();
    const std::optional<PageFrame> latest = page->page_latest_frame();
    EXPECT_EQ(before, latest->number);
    if (const std::optional<PageFrame> again = page->page_latest_frame(); again->number == latest->number) {
        EXPECT_EQ(again->pixels, latest->pixels);
    }
    PageInput input;
    input.kind = PageInputKind::move;
    input.x = 10;
    input.y = 10;
    page->view()->queue_input(input);
    input.kind = PageInputKind::down;
    input.mods = 0x10;
    page->view()->queue_input(input);
    input.kind = PageInputKind::up;
    input.mods = 0;
    page->view()->queue_input(input);
    tick_until([&] { return shows(*page, {0, 255, 0, 255}); });
    EXPECT_GT(page->page_frame_number(), before) << "the click's change is a new frame";
}

// The test's helper has no codec file beside it, so it withholds H.264 and AAC and says when a
// page asks for them; the page remembers it.
TEST_F(HelperEngine, APageThatAsksForAWithheldCodecIsMarked) {
    ScratchFolder site;
    site.write("mp4.html",
               "<html><body style='margin:0;background:#ff0000'><script>"
               "console.log('tandra:codecs-needed video/mp4; codecs=\"avc1.42E01E\"');"
               "document.body.style.background='#00ff00';"
               "</script></body></html>");
    ScratchWebServer server(site.path());
    const auto page = open(server.address("mp4.html"));
    EXPECT_FALSE(page->view()->codecs_needed());
    tick_until([&] { return page->view()->codecs_needed(); });
    EXPECT_FALSE(page->view()->media_asked());
}

// The helpers of this process not yet waited for, by the name the kernel gives them.
size_t helpers_alive() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(tandra-web-help)") == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        count += parent == ::getpid() ? 1 : 0;
    }
    return count;
}

TEST_F(HelperEngine, PagesOpenedAndClosedInALoopLeaveOnlyAFewHelpersQuitting) {
    const size_t before = helpers_alive();
    for (int round = 0; round < 8; ++round) {
        // Each page is the only one of its helper, which quits when the page closes.
        auto page = open("about:blank");
        ASSERT_NE(page, nullptr);
        page.reset();
        EXPECT_LE(helpers_alive(), before + 4) << "round " << round;
    }
}

// Web pages share their pool's helper, a local file's page never joins them, and with
// TANDRA_WEB_PAGES_PER_HELPER=1 every page has one of its own; the process log names each
// helper after its pages, for as long as they are open.
TEST_F(HelperEngine, PagesShareTheirPoolsHelperAndTheProcessLogNamesIt) {
    ScratchFolder site;
    site.write("local.html", "<html><body>local</body></html>");
    const auto labels = [] {
        std::vector<std::string> out;
        for (const ProcRow& row : list_web_procs()) {
            out.push_back(row.label);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    {
        auto a = open("about:blank", "A");
        auto b = open("about:blank", "B");
        auto c = open((site.path() / "local.html").string(), "C");
        ASSERT_TRUE(a && b && c);
        tick_until([&] {
            return a->page_latest_frame() && b->page_latest_frame() && c->page_latest_frame();
        });
        EXPECT_EQ(labels(), (std::vector<std::string>{"webview \"A\" + \"B\"", "webview \"C\""}));
    }
    EXPECT_TRUE(list_web_procs().empty());

    ::setenv("TANDRA_WEB_PAGES_PER_HELPER", " 1 ", 1);
    {
        auto a = open("about:blank", "A");
        auto b = open("about:blank", "B");
        ASSERT_TRUE(a && b);
        tick_until([&] { return a->page_latest_frame() && b->page_latest_frame(); });
        EXPECT_EQ(labels(), (std::vector<std::string>{"webview \"A\"", "webview \"B\""}));
    }
    ::unsetenv("TANDRA_WEB_PAGES_PER_HELPER");
}

}  // namespace
}  // namespace tandra::web::testing
