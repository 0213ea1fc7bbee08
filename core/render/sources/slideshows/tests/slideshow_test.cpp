#include "render/sources/slideshows/slideshow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include "testing/poll_until.h"

namespace tandra::render {
namespace {

PropertyBag props_with(std::initializer_list<std::pair<const char*, Value>> values) {
    PropertyBag props;
    for (const auto& [key, value] : values) {
        props.values.insert_or_assign(key, value);
    }
    return props;
}

TEST(SlideshowTiming, IntervalAndFade) {
    struct Case {
        const char* name;
        PropertyBag props;
        uint64_t interval;
        uint64_t transition;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"defaults", {}, 5000, 700},
        {"50 is 100", props_with({{"interval_ms", int64_t{50}}}), 100, 50},
        {"1000 fades half", props_with({{"interval_ms", int64_t{1000}}}), 1000, 500},
        {"a float toward zero", props_with({{"interval_ms", 1500.9}}), 1500, 700},
        {"not a number", props_with({{"interval_ms", nan}}), 100, 50},
        {"a text is missing", props_with({{"interval_ms", PropertyText{"1000"}}}), 5000, 700},
        {"fade held to half",
         props_with({{"interval_ms", int64_t{5000}}, {"transition_ms", int64_t{4000}}}), 5000,
         2500},
        {"negative fade", props_with({{"transition_ms", int64_t{-5}}}), 5000, 0},
        {"cut", props_with({{"transition", PropertyEnum{"cut"}}, {"transition_ms", int64_t{400}}}),
         5000, 0},
        {"cut as a text is no cut", props_with({{"transition", PropertyText{"cut"}}}), 5000, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SlideshowPlan plan = slideshow_timing(c.props);
        EXPECT_EQ(plan.interval_ms, c.interval);
        EXPECT_EQ(plan.transition_ms, c.transition);
    }
    const SlideshowPlan fill =
        slideshow_timing(props_with({{"fit", PropertyEnum{"fill"}}, {"shuffle", true}}));
    EXPECT_TRUE(fill.fill);
    EXPECT_TRUE(fill.shuffle);
    EXPECT_FALSE(slideshow_timing(props_with({{"fit", PropertyEnum{"cover"}}})).fill);
}

SlideshowPlan plan_of(std::vector<std::string> files, uint64_t interval, uint64_t transition,
                      bool shuffle = false) {
    SlideshowPlan plan;
    plan.files = std::move(files);
    plan.interval_ms = interval;
    plan.transition_ms = transition;
    plan.shuffle = shuffle;
    return plan;
}

TEST(SlideshowFrames, CurrentNextAndBlend) {
    const SlideshowPlan plan = plan_of({"a", "b", "c"}, 1000, 500);
    EXPECT_EQ(slideshow_frame(plan, 0), (SlideshowFrame{"a", "b", 0}));
    EXPECT_EQ(slideshow_frame(plan, 499), (SlideshowFrame{"a", "b", 0}));
    EXPECT_EQ(slideshow_frame(plan, 750), (SlideshowFrame{"a", "b", 0.5f}));
    EXPECT_EQ(slideshow_frame(plan, 2100), (SlideshowFrame{"c", "a", 0}));
    EXPECT_NEAR(slideshow_frame(plan, 999).blend, 1.0f, 1e-4);
    // Backwards in time: t = -1 is cycle -1, the last picture, at the end of its fade.
    const SlideshowFrame before = slideshow_frame(plan, -1);
    EXPECT_EQ(before.current, "c");
    EXPECT_EQ(before.next, "a");
    EXPECT_NEAR(before.blend, 1.0f, 1e-4);
    // A cut never blends.
    const SlideshowPlan cut = plan_of({"a", "b"}, 1000, 0);
    for (int64_t t = -2000; t < 3000; t += 37) {
        EXPECT_EQ(slideshow_frame(cut, t).blend, 0.0f);
    }
}

TEST(SlideshowFrames, PositionAtFrameTimes) {
    struct Case {
        const char* name;
        SlideshowPlan plan;
        int64_t time_ms;
        SlideshowFrame at;
    };
    const std::vector<Case> cases{
        {"a slot's first moment", plan_of({"a", "b", "c"}, 1000, 500), 1000, {"b", "c", 0}},
        {"the fade's first moment", plan_of({"a", "b", "c"}, 1000, 500), 1500, {"b", "c", 0}},
        {"a fifth into the fade", plan_of({"a", "b", "c"}, 1000, 500), 1600, {"b", "c", 0.104f}},
        {"one file fades into itself", plan_of({"a"}, 1000, 500), 750, {"a", "a", 0.5f}},
        {"two files shuffled alternate", plan_of({"a", "b"}, 1000, 0, true), 3000, {"b", "a", 0}},
        {"far back in time", plan_of({"a", "b", "c"}, 1000, 500), -3000, {"a", "b", 0}},
    };
    for (const Case& c : cases) {
        const SlideshowFrame at = slideshow_frame(c.plan, c.time_ms);
        EXPECT_EQ(at.current, c.at.current) << c.name;
        EXPECT_EQ(at.next, c.at.next) << c.name;
        EXPECT_NEAR(at.blend, c.at.blend, 1e-6) << c.name;
    }
}

TEST(SlideshowShuffle, OrdersPerCycleWithoutRepeats) {
    EXPECT_EQ(shuffle_order(5, 0), (std::vector<uint64_t>{3, 0, 4, 1, 2}));
    EXPECT_EQ(shuffle_order(5, 1), (std::vector<uint64_t>{2, 4, 1, 3, 0}));
    EXPECT_EQ(shuffle_order(4, static_cast<uint64_t>(-1)), (std::vector<uint64_t>{2, 3, 0, 1}));
    EXPECT_TRUE(shuffle_order(0, 7).empty());
    // Two files alternate in order, shuffled or not.
    for (int64_t c = -4; c < 6; ++c) {
        EXPECT_EQ(slideshow_pick(2, true, c), static_cast<uint64_t>(((c % 2) + 2) % 2));
    }
    // Three or more: every cycle shows each picture once, never one twice in a row.
    for (uint64_t n : {3u, 4u, 7u}) {
        std::optional<uint64_t> last;
        for (int64_t cycle = -5; cycle < 40; ++cycle) {
            std::set<uint64_t> seen;
            for (uint64_t i = 0; i < n; ++i) {
                const uint64_t pick = slideshow_pick(
                    n, true, cycle * static_cast<int64_t>(n) + static_cast<int64_t>(i));
                seen.insert(pick);
                EXPECT_NE(std::optional(pick), last) << n << " " << cycle;
                last = pick;
            }
            EXPECT_EQ(seen.size(), n);
        }
    }
}

// A folder the test fills itself, removed afterwards.
struct FolderFixture {
    FolderFixture() {
        char name[] = "/tmp/slideshow-XXXXXX";
        root = mkdtemp(name);
        touch("B.PNG");
        touch("a.jpg");
        touch("notes.txt");
        touch(".png");
        std::filesystem::create_directory(root + "/sub.png");
        std::filesystem::create_symlink(root + "/a.jpg", root + "/link.jpg");
        mkfifo((root + "/pipe.png").c_str(), 0600);
    }
    ~FolderFixture() { std::filesystem::remove_all(root); }
    void touch(const std::string& name) const { std::ofstream(root + "/" + name) << "x"; }
    std::string root;
};

TEST(FolderListings, PicturesOnlySortedWithoutCase) {
    FolderFixture folder;
    EXPECT_EQ(list_folder_files(folder.root, slideshow_extensions),
              (std::vector<std::string>{folder.root + "/a.jpg", folder.root + "/B.PNG"}));
    EXPECT_TRUE(list_folder_files(folder.root + "/missing", slideshow_extensions).empty());
}

TEST(FolderListings, TheDrawingSideGetsTheLastListingAndAsksForNewOnes) {
    FolderFixture folder;
    FolderListings listings(false);
    const auto start = FolderListings::Clock::now();
    const std::vector<std::string> paths = {"/no/such/file.png", folder.root, "/etc/hostname"};
    // Nothing listed yet: the folder gives no pictures, and the other paths stay.
    EXPECT_EQ(listings.expand_file_list(paths, slideshow_extensions, start),
              (std::vector<std::string>{"/no/such/file.png", "/etc/hostname"}));
    listings.list_pending();
    const auto listed = FolderListings::Clock::now();  // just after the listing was stamped
    const std::vector<std::string> two = {"/no/such/file.png", folder.root + "/a.jpg",
                                          folder.root + "/B.PNG", "/etc/hostname"};
    EXPECT_EQ(listings.expand_file_list(paths, slideshow_extensions, start), two);

    folder.touch("c.gif");
    // Within two seconds the listing stands and nothing new is asked for (a second after the
    // listing, however long the lines above took).
    EXPECT_EQ(
        listings.expand_file_list(paths, slideshow_extensions, listed + std::chrono::seconds(1)),
        two);
    listings.list_pending();
    EXPECT_EQ(listings.expand_file_list(paths, slideshow_extensions), two);
    // Older than that: the last listing is still given, and a new one is made.
    const auto later = FolderListings::Clock::now() + std::chrono::seconds(3);
    EXPECT_EQ(listings.expand_file_list(paths, slideshow_extensions, later), two);
    listings.list_pending();
    EXPECT_EQ(listings.expand_file_list(paths, slideshow_extensions, later).size(), 5u);
}

TEST(FolderListings, TheWorkerListsOnItsOwnThread) {
    FolderFixture folder;
    FolderListings listings;
    std::vector<std::string> files = listings.listing(folder.root, slideshow_extensions);
    EXPECT_TRUE(files.empty());
    // Wait for the worker's listing (bounded: it never comes when the worker is broken).
    poll_until([&] {
        files = listings.listing(folder.root, slideshow_extensions);
        return !files.empty();
    });
    EXPECT_EQ(files.size(), 2u);
}

TEST(SlideshowPlans, FromTheSourcesFileList) {
    FolderFixture folder;
    FolderListings listings(false);
    Source source;
    source.type_id = "tandra.slideshow";
    source.props.values.emplace(
        "files", PropertyOpaque{json::Value(json::Array{
                     json::Value("/pics/one.png"), json::Value(""), json::Value(5),
                     json::Value(json::Object{{"value", json::Value("/pics/two.png")}}),
                     json::Value(json::Object{{"value", json::Value("/pics/hidden.png")},
                                              {"hidden", json::Value(true)}}),
                     json::Value(json::Object{{"value", json::Value(folder.root)}})})});
    EXPECT_EQ(slideshow_file_entries(source.props),
              (std::vector<std::string>{"/pics/one.png", "/pics/two.png", folder.root}));
    listings.expand_file_list({folder.root}, slideshow_extensions);
    listings.list_pending();
    const auto plan = slideshow_plan(source, listings);
    ASSERT_TRUE(plan);
    EXPECT_EQ((*plan)->files,
              (std::vector<std::string>{"/pics/one.png", "/pics/two.png", folder.root + "/a.jpg",
                                        folder.root + "/B.PNG"}));
    EXPECT_EQ((*plan)->interval_ms, 5000u);

    Source other = source;
    other.type_id = "tandra.image";
    EXPECT_FALSE(slideshow_plan(other, listings));
    Source empty;
    empty.type_id = "tandra.slideshow";
    EXPECT_FALSE(slideshow_plan(empty, listings));
}

}  // namespace
}  // namespace tandra::render
