// A page's pictures, cursor, input queue and reload asks, and the registry that finds a source's
// running page.

#include "web/web_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "web/page_cursor.h"
#include "web/page_registry.h"

namespace tandra::web {
namespace {

std::shared_ptr<const PagePicture> picture(uint32_t width, uint32_t height) {
    return std::make_shared<const PagePicture>(
        PagePicture{width, height, std::vector<uint8_t>(size_t{width} * height * 4, 0x7f)});
}

TEST(WebPage, TheNewestPictureOrTheStillOneWhileItIsShown) {
    WebPage page;
    EXPECT_FALSE(page.latest_picture(0)) << "no picture yet";
    const auto first = picture(1280, 720);
    const uint64_t stamp = page.publish_picture(first);
    ASSERT_TRUE(page.latest_picture(0));
    EXPECT_EQ(page.latest_picture(0)->picture, first);
    EXPECT_EQ(page.latest_picture(0)->stamp, stamp);
    EXPECT_FALSE(page.latest_picture(stamp)) << "nothing newer than what the view has";

    const uint64_t next = page.publish_picture(picture(640, 360));
    EXPECT_NE(next, stamp);
    EXPECT_EQ(page.latest_picture(stamp)->picture->width, 640u);

    page.show_still(true);
    EXPECT_FALSE(page.latest_picture(0)) << "shown still but the page made no still picture";
    const auto still = picture(320, 180);
    page.set_still_picture(still);
    const std::optional<StampedPicture> paused = page.latest_picture(next);
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->picture, still);
    EXPECT_EQ(paused->stamp & still_stamp_bit, still_stamp_bit);
    EXPECT_FALSE(page.latest_picture(paused->stamp));

    page.show_still(false);
    EXPECT_EQ(page.latest_picture(paused->stamp)->stamp, next) << "live again";
}

TEST(WebPage, QueuedEventsWakeTheWaitingWorkerInOrder) {
    WebPage page;
    std::vector<PageInput> received;
    std::jthread worker([&](std::stop_token stop) {
        while (received.size() < 2 && !stop.stop_requested()) {
            for (PageInput& input : page.wait_inputs(stop)) {
                received.push_back(std::move(input));
            }
        }
    });
    PageInput down;
    down.kind = PageInputKind::down;
    down.x = 4;
    PageInput text;
    text.kind = PageInputKind::text;
    text.text = "hi";
    page.queue_input(down);
    page.queue_input(text);
    worker.join();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].kind, PageInputKind::down);
    EXPECT_EQ(received[0].x, 4);
    EXPECT_EQ(received[1].text, "hi");

    // A worker told to stop wakes with nothing.
    std::stop_source stop;
    std::jthread stopping([&] { EXPECT_TRUE(page.wait_inputs(stop.get_token()).empty()); });
    stop.request_stop();
}

TEST(PageCursor, NamesGiveTheirCodesAndAnyOtherTheArrow) {
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"arrow", 0},        {"hand", 1},      {"text", 2},         {"wait", 3},
        {"progress", 4},     {"cross", 5},     {"help", 6},         {"move", 7},
        {"ew-resize", 8},    {"ns-resize", 9}, {"nwse-resize", 10}, {"nesw-resize", 11},
        {"not-allowed", 12}, {"grab", 13},     {"grabbing", 14},    {"none", 15},
        {"zoom-in", 0},      {"", 0},          {"Hand", 0},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(page_cursor_code(name), code) << name;
    }
    WebPage page;
    EXPECT_EQ(page.cursor(), "arrow");
    page.set_cursor("grab");
    EXPECT_EQ(page.cursor(), "grab");
}

TEST(PageRegistry, APageIsFoundOnlyWhileItsOwnerKeepsIt) {
    auto registry = std::make_shared<PageRegistry>();
    const Uuid source = *parse_uuid_opt("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    const Uuid other = *parse_uuid_opt("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c");
    EXPECT_EQ(registry->browser_page_of_source(source), nullptr);
    auto first = std::make_shared<WebPage>();
    std::optional<PageRegistration> first_entry(std::in_place, registry, source, first);
    EXPECT_EQ(registry->browser_page_of_source(source), first);
    EXPECT_EQ(registry->browser_page_of_source(other), nullptr);

    // A new page for the source replaces the first; the first one's entry going later leaves the
    // new page in place.
    auto second = std::make_shared<WebPage>(OwnProfile{"pages-profile", true});
    PageRegistration second_entry(registry, source, second);
    EXPECT_EQ(registry->browser_page_of_source(source), second);
    first_entry.reset();
    EXPECT_EQ(registry->browser_page_of_source(source), second);

    // The page let go is found no more, though its entry is still there.
    const std::weak_ptr<WebPage> gone = second;
    second.reset();
    EXPECT_TRUE(gone.expired()) << "the registry kept the page alive";
    EXPECT_EQ(registry->browser_page_of_source(source), nullptr);
}

TEST(PageRegistry, AMovedEntryStopsThePageOnce) {
    auto registry = std::make_shared<PageRegistry>();
    const Uuid source = *parse_uuid_opt("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    auto page = std::make_shared<WebPage>();
    std::optional<PageRegistration> kept;
    {
        PageRegistration made(registry, source, page);
        kept.emplace(std::move(made));
    }
    EXPECT_EQ(registry->browser_page_of_source(source), page) << "the moved-from entry stopped it";
    kept.reset();
    EXPECT_EQ(registry->browser_page_of_source(source), nullptr);
}

TEST(PageRegistry, LookUpsFromOtherThreadsMeetPagesStartingAndStopping) {
    auto registry = std::make_shared<PageRegistry>();
    const Uuid source = *parse_uuid_opt("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            if (const std::shared_ptr<WebPage> page = registry->browser_page_of_source(source)) {
                page->ask_reload();
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto page = std::make_shared<WebPage>();
        PageRegistration entry(registry, source, page);
    }
    done = true;
    reader.join();
    EXPECT_EQ(registry->browser_page_of_source(source), nullptr);
}

TEST(WebPage, AReloadAskIsTakenOnce) {
    WebPage page;
    EXPECT_FALSE(page.take_reload_ask());
    page.ask_reload();
    page.ask_reload();
    EXPECT_TRUE(page.take_reload_ask());
    EXPECT_FALSE(page.take_reload_ask());
}

}  // namespace
}  // namespace tandra::web
