// The page engine's per-pool cache folders under the run's folder, and the changed rectangles
// it passes on or not, on the real helper.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <thread>

#include "helper_fixture.h"
#include "web/browser_profiles/browser_profiles.h"
#include "web/helper_link/helper_engine.h"
#include "web/web_store_dir.h"

namespace tandra::web::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::shared_ptr<HelperPageEngine> engine_with(const std::function<void(HelperEngineOptions&)>& adjust) {
    HelperEngineOptions options;
    options.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    options.supervise = false;
    options.log = [](const std::string&) {};
    adjust(options);
    return HelperPageEngine::make(std::move(options));
}

std::unique_ptr<PageHandle> open(HelperPageEngine& engine, const std::string& url,
                                 const std::optional<std::string>& profile = std::nullopt) {
    PageRequest request;
    request.url = url;
    request.width = 64;
    request.height = 48;
    auto page = engine.open_page(request, std::nullopt, "Overlay", profile);
    EXPECT_TRUE(page) << page.error().message;
    return page ? std::move(*page) : nullptr;
}

bool tick_until(HelperPageEngine& engine, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (std::chrono::steady_clock::now() < limit) {
        engine.tick();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::vector<fs::path> pool_folders(const fs::path& run) {
    std::vector<fs::path> found;
    std::error_code failed;
    for (fs::directory_iterator it(run, failed), end; !failed && it != end; it.increment(failed)) {
        if (it->path().filename().string().starts_with("pool-")) {
            found.push_back(it->path());
        }
    }
    return found;
}

TEST(HelperCache, APrivatePoolsCacheFolderLastsAsLongAsItsHelper) {
    ScratchFolder scratch;
    const fs::path run = scratch.path() / "run";
    fs::create_directories(run);
    auto engine = engine_with([&](HelperEngineOptions& o) {
        o.run_folder = [run]() -> Result<fs::path> { return run; };
    });
    auto page = open(*engine, "about:blank");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tick_until(*engine, [&] { return page->page_latest_frame().has_value(); }));
    const std::vector<fs::path> made = pool_folders(run);
    ASSERT_EQ(made.size(), 1u) << "one folder for the one pool";
    // The helper is told it.
    const auto helper = engine->helper_pid(std::nullopt);
    ASSERT_TRUE(helper);
    std::ifstream environ_file("/proc/" + std::to_string(*helper) + "/environ");
    const std::string environment((std::istreambuf_iterator<char>(environ_file)), std::istreambuf_iterator<char>());
    EXPECT_NE(environment.find(std::string("TANDRA_WEB_CACHE=") + made.front().string() + '\0'),
              std::string::npos);
    // The pool's last page closed: its helper quits, and then its folder goes.
    page.reset();
    EXPECT_TRUE(tick_until(*engine, [&] { return !fs::exists(made.front()); }));

    // With a store folder, the pool's cache is its pool folder there: no run folder for it.
    ScratchFolder stores;
    set_web_store_dir(stores.path().string());
    const struct StoreDirReset {
        ~StoreDirReset() { set_web_store_dir(std::nullopt); }
    } reset_store_dir;
    const fs::path pool = stores.path() / "pool-web";
    auto stored = open(*engine, "about:blank", std::string("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"));
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(tick_until(*engine, [&] { return stored->page_latest_frame().has_value(); }));
    EXPECT_TRUE(pool_folders(run).empty());
    const auto stored_helper = engine->helper_pid(std::string("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"));
    ASSERT_TRUE(stored_helper);
    std::ifstream stored_environ("/proc/" + std::to_string(*stored_helper) + "/environ");
    const std::string stored_environment((std::istreambuf_iterator<char>(stored_environ)),
                                         std::istreambuf_iterator<char>());
    EXPECT_NE(stored_environment.find("TANDRA_WEB_CACHE=" + pool.string() + '\0'), std::string::npos);
    stored.reset();
    engine.reset();
    EXPECT_TRUE(fs::is_directory(pool / "profile.0")) << "a store stays";
}

TEST(HelperCache, WithoutARunFolderAPrivatePageFailsWithItsText) {
    const std::string why = "a folder for web overlays (/nowhere/tandra-studio-web): Permission denied";
    auto engine = engine_with([&](HelperEngineOptions& o) {
        o.run_folder = [why]() -> Result<fs::path> { return fail(why); };
    });
    auto page = open(*engine, "about:blank");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page_error(), why);
}

// A page of which only one small square keeps changing: with dirty rectangles its pictures come
// with the square's rectangle; without, every picture is whole.
TEST(HelperCache, ChangedRectanglesArePassedOnOnlyWhileSwitchedOn) {
    ScratchFolder site;
    site.write("blink.html",
               "<html><body style='margin:0;background:#0000ff'>"
               "<div id=s style='position:absolute;left:8px;top:8px;width:8px;height:8px;background:#ff0000'></div>"
               "<script>let on=false;setInterval(()=>{on=!on;"
               "document.getElementById('s').style.background=on?'#00ff00':'#ff0000'},50);</script>"
               "</body></html>");
    ScratchWebServer server(site.path());
    for (const bool dirty : {true, false}) {
        SCOPED_TRACE(dirty ? "on" : "off");
        auto engine = engine_with([&](HelperEngineOptions& o) { o.dirty_rects = dirty; });
        auto page = open(*engine, server.address("blink.html"));
        ASSERT_NE(page, nullptr);
        // Pictures showing the square both ways, each a different one.
        std::set<uint64_t> seen;
        bool green = false;
        bool red = false;
        bool with_rects = false;
        ASSERT_TRUE(tick_until(*engine, [&] {
            const auto frame = page->page_latest_frame();
            if (!frame || frame->pixels->size() < size_t{64} * 48 * 4 || !seen.insert(frame->number).second) {
                return false;
            }
            const uint8_t* square = frame->pixels->data() + (12 * 64 + 12) * 4;  // BGRA
            green = green || (square[1] > 200 && square[2] < 80);
            red = red || (square[2] > 200 && square[1] < 80);
            if (frame->kind == PageFrameKind::memory_with_rects) {
                with_rects = true;
                EXPECT_EQ(frame->rect_count, 1u);
                const PageDirtyRect& r = frame->rects[0];
                EXPECT_LE(r.x, 8u);
                EXPECT_LE(r.y, 8u);
                EXPECT_GE(r.x + r.width, 16u);
                EXPECT_GE(r.y + r.height, 16u);
                EXPECT_LE(r.x + r.width, 64u);
                EXPECT_LE(r.y + r.height, 48u);
            }
            // Switched on, done at the first picture with its rectangle; off, after the square
            // has been seen change both ways in pictures that would have had one.
            return dirty ? with_rects : (green && red && seen.size() >= 6);
        }));
        EXPECT_EQ(with_rects, dirty);
    }
}

}  // namespace
}  // namespace tandra::web::testing
