// The engine's hold on its pool folder while its pages run there: a folder another studio holds
// is waited for 5 s, then leaves the pages keeping nothing (said once); the hold goes after the
// helper. A clear under running pages moves them to a new, empty store at once.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "helper_fixture.h"
#include "web/browser_profiles/browser_profiles.h"
#include "web/browser_profiles/store_layout.h"
#include "web/helper_link/helper_engine.h"
#include "web/web_store_dir.h"

namespace tandra::web::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* page_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

// Green when the page found its cookie, red when not; then it leaves one.
const std::string signin_page =
    "<html><body style='margin:0'><script>"
    "document.body.style.background = document.cookie.includes('signed=yes') ? "
    "'rgb(0,255,0)' : 'rgb(255,0,0)';"
    "document.cookie = 'signed=yes; max-age=3600; path=/';</script></body></html>";

class HelperStoreHold : public ::testing::Test {
  protected:
    ScratchFolder site;
    ScratchFolder stores;
    std::optional<ScratchWebServer> server;
    mutable std::mutex lock_;
    NavClock::time_point now_ = NavClock::time_point{} + 1000s;
    std::vector<std::string> log_;
    std::shared_ptr<HelperPageEngine> engine;

    void SetUp() override {
        site.write("signin.html", signin_page);
        server.emplace(site.path());
        set_web_store_dir(stores.path().string());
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
    void TearDown() override {
        engine.reset();
        set_web_store_dir(std::nullopt);
    }
    std::filesystem::path web_store() const { return stores.path() / "pool-web"; }
    std::unique_ptr<PageHandle> open() {
        PageRequest request;
        request.url = server->address("signin.html");
        request.width = 32;
        request.height = 32;
        auto page = engine->open_page(request, std::nullopt, "Sign-in", std::string(page_id));
        EXPECT_TRUE(page) << page.error().message;
        return page ? std::move(*page) : nullptr;
    }
    void tick_until(const std::function<bool()>& done,
                    std::source_location where = std::source_location::current()) {
        tick_engine_until(*engine, done, where);
    }
    static bool shows(const PageHandle& page, std::array<uint8_t, 4> bgra) {
        const auto frame = page.page_latest_frame();
        return frame && frame->pixels->size() >= 4 &&
               std::equal(bgra.begin(), bgra.end(), frame->pixels->begin());
    }
    void advance(NavClock::duration by) {
        const std::lock_guard hold(lock_);
        now_ += by;
    }
    std::vector<std::string> log() const {
        const std::lock_guard hold(lock_);
        return log_;
    }
};

// Another studio's lock file hold, as flock(2) sees it from an open of our own.
int hold_elsewhere(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const int fd = ::open((folder / browser_profile_lock_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

const std::string refused_line =
    "web pages: their browser engine keeps no logins this time (another Tandra Studio has the "
    "saved logins open)";

// The helper waits 5 s for the other studio, then its pages run keeping nothing.
TEST_F(HelperStoreHold, AStoreAnotherStudioHoldsIsWaitedForThenLeftAlone) {
    const std::array<uint8_t, 4> red = {0, 0, 255, 255};
    const int other = hold_elsewhere(web_store());
    ASSERT_GE(other, 0);
    {
        auto page = open();
        ASSERT_NE(page, nullptr);
        engine->tick();
        advance(4900ms);
        engine->tick();
        EXPECT_FALSE(engine->helper_pid(std::string(page_id))) << "still waiting";
        advance(100ms);
        tick_until([&] { return shows(*page, red); });
        const std::vector<std::string> lines = log();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refused_line), 1);
    }
    ::close(other);

    // Let go within the wait: the engine takes the folder and holds it while its page runs; the
    // page finds nothing the private run could have left.
    const int again = hold_elsewhere(web_store());
    ASSERT_GE(again, 0);
    {
        auto page = open();
        ASSERT_NE(page, nullptr);
        engine->tick();
        advance(1s);
        ::close(again);
        tick_until([&] { return shows(*page, red); });
        EXPECT_EQ(hold_elsewhere(web_store()), -1) << "held while the page runs";
        const std::vector<std::string> lines = log();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refused_line), 1) << "not again";
    }
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    int free_again = -1;
    while (free_again < 0 && std::chrono::steady_clock::now() < limit) {
        free_again = hold_elsewhere(web_store());
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GE(free_again, 0) << "let go once the helper quit";
    if (free_again >= 0) {
        ::close(free_again);
    }
}

// Clearing a store while its page runs: the page is opened again on a new, empty generation at
// once; a sign-in after the clear is kept there, and the old generation goes when the pool
// folder is next opened.
TEST_F(HelperStoreHold, AStoreClearedWhileItsPageRunsIsForgottenByThePageAtOnce) {
    const std::array<uint8_t, 4> red = {0, 0, 255, 255};
    const std::array<uint8_t, 4> green = {0, 255, 0, 255};
    {
        auto page = open();
        ASSERT_NE(page, nullptr);
        tick_until([&] { return shows(*page, red); });
        page->reload_page();
        tick_until([&] { return shows(*page, green); });

        EXPECT_TRUE(forget_saved_logins(stores.path(), page_id, false));
        tick_until([&] { return shows(*page, red); });
        EXPECT_TRUE(std::filesystem::is_directory(web_store() / "profile.0")) << "never deleted under its page";
        EXPECT_TRUE(std::filesystem::is_directory(web_store() / "profile.1"));
        // Signed in again, it stays so: the clear is acted on once.
        page->reload_page();
        tick_until([&] { return shows(*page, green); });
    }
    // Once the helper has let the pool folder go, the next opening keeps the new sign-in.
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (browser_profile_held(web_store().string()) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(20ms);
    }
    auto page = open();
    ASSERT_NE(page, nullptr);
    page->reload_page();
    tick_until([&] { return shows(*page, green); });
    EXPECT_FALSE(std::filesystem::exists(web_store() / "profile.0"));
}

}  // namespace
}  // namespace tandra::web::testing
