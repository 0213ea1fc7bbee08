// A browser source's page through the C interface end to end: a host opens a collection whose
// program shows a local page, makes the renderer with core_renderer_new and copies program frames;
// the page the renderer runs is the one the page entries reach (its picture, its cursor, the
// input sent to it), a reload shows what the page's file holds now, and the page is out of reach
// once its source is gone. The page runs in a small stand-in engine that reads local files: this
// build has no browser.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "json/number_value.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "render/frame/program/tests/frames/colour_clips.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"
#include "web/page_health/load_failures.h"
#include "web/page_link.h"
#include "web/web_page.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace clip_testing;

const std::string page_id = "0192f3a0-7a5e-7000-8000-0000000000e1";
const std::string page_layer = "0192f3a0-7a5e-7000-8000-0000000000e2";
constexpr uint32_t page_side = 16;

// What a page file asks for: "background:#rrggbb" and "cursor:NAME" anywhere in its text.
struct PageLook {
    Pixel colour{0, 0, 0, 255};
    std::string cursor = "arrow";
};

PageLook read_look(const std::string& address) {
    PageLook look;
    const std::string text = read_file(address.substr(std::string_view("file://").size()));
    if (const size_t at = text.find("background:#");
        at != std::string::npos && at + 18 <= text.size()) {
        const auto channel = [&](size_t offset) {
            return static_cast<uint8_t>(std::stoi(text.substr(at + 12 + offset, 2), nullptr, 16));
        };
        look.colour = {channel(4), channel(2), channel(0), 255};
    }
    if (const size_t at = text.find("cursor:"); at != std::string::npos) {
        const size_t end = text.find_first_of(";\"", at);
        look.cursor = text.substr(at + 7, end == std::string::npos ? end : end - at - 7);
    }
    return look;
}

// What the pages the stand-in engine ran were handed: the input their workers took and the
// threads they were reloaded on.
struct PageLog {
    std::mutex lock;
    std::vector<web::PageInput> inputs;
    std::vector<std::thread::id> reloads;
};

uint64_t wall_ms() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

// A local page drawn in one colour: its frames go to the compositor and its pictures to the
// page's view; a reload reads the file again.
class LocalFilePage final : public web::PageHandle {
  public:
    LocalFilePage(std::string address, std::shared_ptr<PageLog> log)
        : address_(std::move(address)), log_(std::move(log)) {
        show();
        worker_ = std::jthread([view = view(), log = log_](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::vector<web::PageInput> taken = view->wait_inputs(stop);
                std::lock_guard guard(log->lock);
                log->inputs.insert(log->inputs.end(), taken.begin(), taken.end());
            }
        });
    }

    std::optional<web::PageFrame> page_latest_frame() const override {
        std::lock_guard guard(lock_);
        return frame_;
    }
    std::optional<std::vector<web::PageDirtyRect>> page_changes_since(uint64_t, uint64_t, uint32_t,
                                                                      uint32_t) const override {
        return std::nullopt;
    }
    std::optional<std::string> page_error() const override { return std::nullopt; }
    std::optional<web::PageStillCopy> page_still() const override { return std::nullopt; }
    std::optional<web::PageSlotLease> lease_page_slot(uint64_t) override { return std::nullopt; }
    void reload_page() override {
        {
            std::lock_guard guard(log_->lock);
            log_->reloads.push_back(std::this_thread::get_id());
        }
        show();
    }
    std::vector<float> take_page_sound() override { return {}; }
    void wake_page() override {}

  private:
    void show() {
        // A missing file fails the load as the browser would, and waits for the retry.
        const std::filesystem::path file = address_.substr(std::string_view("file://").size());
        if (!std::filesystem::exists(file)) {
            view()->update_nav([&](web::NavState& nav) {
                nav_record_failure(nav, web::NavClock::now(), wall_ms(),
                                   web::LoadFailure{web::FailureKind::file_not_found, 0, {}},
                                   address_);
            });
            return;
        }
        view()->update_nav([&](web::NavState& nav) {
            nav.url = address_;
            nav_record_success(nav);
        });
        const PageLook look = read_look(address_);
        auto pixels = std::make_shared<std::vector<uint8_t>>(size_t{page_side} * page_side * 4);
        for (size_t i = 0; i < pixels->size(); i += 4) {
            std::copy(look.colour.begin(), look.colour.end(), pixels->begin() + ptrdiff_t(i));
        }
        view()->publish_picture(std::make_shared<const web::PagePicture>(
            web::PagePicture{page_side, page_side, *pixels}));
        view()->set_cursor(look.cursor);
        std::lock_guard guard(lock_);
        web::PageFrame frame;
        frame.number = frame_ ? frame_->number + 1 : 1;
        frame.width = page_side;
        frame.height = page_side;
        frame.made = std::chrono::steady_clock::now();
        frame.pixels = std::move(pixels);
        frame_ = std::move(frame);
    }

    std::string address_;
    std::shared_ptr<PageLog> log_;
    mutable std::mutex lock_;
    std::optional<web::PageFrame> frame_;
    std::jthread worker_;
};

class LocalFileEngine final : public web::PageEngine {
  public:
    std::shared_ptr<PageLog> log = std::make_shared<PageLog>();
    Result<std::unique_ptr<web::PageHandle>> open_page(const web::PageRequest& request,
                                                       const std::optional<web::PageSlotHandles>&,
                                                       std::string_view,
                                                       const std::optional<std::string>&) override {
        if (!request.url.starts_with("file://")) {
            return fail("only local pages open here");
        }
        return std::make_unique<LocalFilePage>(request.url, log);
    }
};

void write_page(const std::filesystem::path& path, const std::string& colour,
                const std::string& cursor) {
    write_file(path, "<html><body style=\"background:" + colour + ";cursor:" + cursor +
                         "\"></body></html>");
}

struct PageOnAir {
    ScratchFolder folder;
    std::filesystem::path page = folder.path() / "page.html";
    std::shared_ptr<LocalFileEngine> engine = std::make_shared<LocalFileEngine>();
    CoreHandle core = open_in_memory();
    TandraRenderer* renderer = nullptr;
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t{frame_width} * frame_height * 4);

    PageOnAir() {
        write_page(page, "#ff0000", "hand");
        web::install_page_engine(engine);
        const std::string canvas = first_id(core, "canvases");
        const std::string program = first_id(core, "scenes");
        const auto set = [](const std::string& key, const std::string& value) {
            return R"({"cmd":"set_property","node":")" + page_id + R"(","key":")" + key +
                   R"(","value":)" + value + "}";
        };
        commit(core, create_source(page_id, "tandra.browser", "Overlay") + "," +
                         set("url", R"({"t":"url","v":"file://)" + page.string() + R"("})") + "," +
                         set("width", R"({"t":"int","v":16})") + "," +
                         set("height", R"({"t":"int","v":16})") + "," +
                         add_item(program, canvas, source_item(page_layer, page_id)));
        renderer = core_renderer_new(nullptr);
        core_renderer_set_cpu_frames(renderer, 1);
        EXPECT_EQ(core_renderer_want(renderer, core.get(), 0, frame_width, frame_height), 1);
    }
    ~PageOnAir() {
        core_renderer_free(renderer);
        web::install_page_engine(nullptr);
    }

    Pixel top_left() const { return {frame[0], frame[1], frame[2], frame[3]}; }
    // Copies program frames until `done` holds after one, or 30 s have passed; false then.
    template <typename Done>
    bool copy_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (core_frame_copy_main(renderer, core.get(), frame_width, frame_height, frame.data(),
                                     frame.size()) == 0 &&
                done()) {
                return true;
            }
        }
        return false;
    }
};

// The page's picture through core_web_frame, when one newer than `since` is there.
struct PageCorner {
    Pixel corner{};
    uint64_t stamp = 0;
};
std::optional<PageCorner> page_picture(TandraRenderer* renderer, const char* id, uint64_t since) {
    std::vector<uint8_t> pixels(size_t{page_side} * page_side * 4);
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t stamp = 0;
    if (core_web_frame(renderer, id, since, pixels.data(), pixels.size(), &width, &height,
                       &stamp) != 1 ||
        width != page_side || height != page_side) {
        return std::nullopt;
    }
    return PageCorner{{pixels[0], pixels[1], pixels[2], pixels[3]}, stamp};
}

TEST(CWebPageRoad, TheRunningPageIsReachedReloadedAndLetGoThroughTheCInterface) {
    PageOnAir on_air;
    std::optional<PageCorner> shown_page;
    ASSERT_TRUE(on_air.copy_until([&] {
        shown_page = page_picture(on_air.renderer, page_id.c_str(), 0);
        return shown_page && near(on_air.top_left(), red);
    })) << "the program shows "
        << shown(on_air.top_left()) << "; " << core_renderer_last_error(on_air.renderer);
    EXPECT_TRUE(near(shown_page->corner, red)) << shown(shown_page->corner);
    EXPECT_EQ(core_web_cursor(on_air.renderer, page_id.c_str()), 1) << "the page's hand";

    // Input reaches the page the renderer runs.
    ASSERT_EQ(core_web_input(on_air.renderer, page_id.c_str(),
                             R"({"t":"down","x":3,"y":4,"button":"left","clicks":1})"),
              1);
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard guard(on_air.engine->log->lock);
        return !on_air.engine->log->inputs.empty();
    }));
    {
        std::lock_guard guard(on_air.engine->log->lock);
        EXPECT_EQ(on_air.engine->log->inputs[0].kind, web::PageInputKind::down);
        EXPECT_EQ(on_air.engine->log->inputs[0].x, 3);
    }

    // The file changes: the page shows it only once reloaded, by the renderer's thread.
    write_page(on_air.page, "#0000ff", "text");
    EXPECT_FALSE(page_picture(on_air.renderer, page_id.c_str(), shown_page->stamp).has_value());
    EXPECT_EQ(core_web_reload(on_air.renderer, page_id.c_str()), 1);
    ASSERT_TRUE(on_air.copy_until([&] {
        const std::optional<PageCorner> now =
            page_picture(on_air.renderer, page_id.c_str(), shown_page->stamp);
        return now && near(now->corner, blue) && near(on_air.top_left(), blue);
    })) << "the program shows "
        << shown(on_air.top_left());
    EXPECT_EQ(core_web_cursor(on_air.renderer, page_id.c_str()), 2) << "the page's text cursor";
    {
        std::lock_guard guard(on_air.engine->log->lock);
        ASSERT_EQ(on_air.engine->log->reloads.size(), 1u);
        EXPECT_NE(on_air.engine->log->reloads[0], std::this_thread::get_id());
    }

    // The source removed: its page stops and is out of reach.
    commit(on_air.core,
           R"({"cmd":"remove_source_everywhere","source":")" + page_id + R"(","delete":true})");
    EXPECT_TRUE(
        on_air.copy_until([&] { return core_web_cursor(on_air.renderer, page_id.c_str()) == -1; }));
    EXPECT_FALSE(page_picture(on_air.renderer, page_id.c_str(), 0).has_value());
    EXPECT_EQ(core_web_input(on_air.renderer, page_id.c_str(), R"({"t":"move","x":1,"y":1})"), 0);
    EXPECT_EQ(core_web_reload(on_air.renderer, page_id.c_str()), 0) << "it names no source now";
}

TEST(CWebPageRoad, AReloadAnswersForTheIdItIsGiven) {
    PageOnAir on_air;
    ASSERT_TRUE(on_air.copy_until(
        [&] { return page_picture(on_air.renderer, page_id.c_str(), 0).has_value(); }));
    std::string upper = page_id;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    struct Case {
        TandraRenderer* renderer;
        const char* id;
        int32_t answer;
    };
    const Case cases[] = {
        {on_air.renderer, page_id.c_str(), 1},
        {on_air.renderer, upper.c_str(), 1},
        {on_air.renderer, nullptr, 0},
        {on_air.renderer, "", 0},
        {on_air.renderer, "not a source", 0},
        {on_air.renderer, "0192f3a0-7a5e-7000-8000-0000000000ff", 0},
        {on_air.renderer, "0192f3a0-7a5e-7000-8000-\xff", 0},
        {nullptr, page_id.c_str(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core_web_reload(c.renderer, c.id), c.answer) << (c.id ? c.id : "(null)");
        // The page's state is told for the same ids, and only for them.
        char* info = core_web_page_info(c.renderer, c.id);
        EXPECT_EQ(info != nullptr, c.answer == 1) << (c.id ? c.id : "(null)");
        if (info != nullptr) {
            const std::string text = info;
            EXPECT_NE(text.find(R"("state":"running")"), std::string::npos) << text;
            EXPECT_NE(text.find(R"("can_reload":true)"), std::string::npos) << text;
        }
        core_free_string(info);
    }
}

// The page's state as the inspector reads it from the page's own loads: a load that fails says
// why, counts the try and the wait to the next one, and a load that works again clears it all.
TEST(CWebPageRoad, ThePageStateFollowsThePagesLoads) {
    PageOnAir on_air;
    ASSERT_TRUE(on_air.copy_until(
        [&] { return page_picture(on_air.renderer, page_id.c_str(), 0).has_value(); }));
    const auto info = [&]() -> json::Value {
        char* text = core_web_page_info(on_air.renderer, page_id.c_str());
        EXPECT_NE(text, nullptr);
        auto read = json::parse_json_value(text != nullptr ? text : "null");
        core_free_string(text);
        return read ? *read : json::Value();
    };
    const auto member = [](const json::Value& value, const char* key) -> std::string {
        const json::Value* found = value.find(key);
        if (found == nullptr) {
            return "(absent)";
        }
        const std::string* text = found->if_string();
        return text != nullptr ? *text : json::to_compact_text(*found);
    };
    json::Value shown = info();
    EXPECT_EQ(member(shown, "state"), "running");
    EXPECT_EQ(member(shown, "status"), "ok");
    EXPECT_EQ(member(shown, "attempts"), "0");

    std::filesystem::remove(on_air.page);
    ASSERT_EQ(core_web_reload(on_air.renderer, page_id.c_str()), 1);
    ASSERT_TRUE(on_air.copy_until([&] { return member(info(), "status") == "failed"; }));
    shown = info();
    EXPECT_EQ(member(shown, "state"), "failed") << "the inspector shows its alert";
    EXPECT_EQ(member(shown, "code"), "file_not_found");
    EXPECT_EQ(member(shown, "reason"), "Can't open page.html (file not found)");
    EXPECT_EQ(member(shown, "message").rfind("Can't open page.html (file not found). Retrying", 0),
              0u)
        << member(shown, "message");
    EXPECT_EQ(member(shown, "attempts"), "1");
    EXPECT_EQ(member(shown, "can_reload"), "true");
    EXPECT_EQ(member(shown, "http_status"), "null");
    EXPECT_EQ(member(shown, "url"), "file://" + on_air.page.string());
    const json::Value* wait = shown.find("retry_in_ms");
    ASSERT_NE(wait, nullptr);
    const std::optional<double> left = json::number_value(wait);
    ASSERT_TRUE(left) << member(shown, "retry_in_ms");
    EXPECT_LE(*left, 2000.0) << "the first retry comes 2 s after the failure";
    EXPECT_NE(member(shown, "retry_at_ms"), "null");

    write_page(on_air.page, "#00ff00", "text");
    ASSERT_EQ(core_web_reload(on_air.renderer, page_id.c_str()), 1);
    ASSERT_TRUE(on_air.copy_until([&] { return member(info(), "status") == "ok"; }));
    shown = info();
    EXPECT_EQ(member(shown, "state"), "running");
    EXPECT_EQ(member(shown, "attempts"), "0");
    EXPECT_EQ(member(shown, "code"), "null");
    EXPECT_EQ(member(shown, "retry_in_ms"), "null");
}

}  // namespace
}  // namespace tandra
