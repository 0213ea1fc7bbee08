// A page's load state, the changes of its last pictures and its counts, as its engine writes
// them and readers take them.

#include <gtest/gtest.h>

#include "web/web_page.h"

namespace tandra::web {
namespace {

TEST(WebPageSections, ChangesAcrossRememberedPicturesAddUpAndAnythingElseIsTheWholePicture) {
    WebPage page;
    const ChangedRect a{1, 2, 3, 4};
    const ChangedRect b{5, 6, 7, 8};
    for (uint64_t seq = 1; seq <= 12; ++seq) {
        if (seq == 6) {
            page.record_change(seq, std::nullopt);  // changed everything
        } else {
            page.record_change(seq, std::vector<ChangedRect>{seq % 2 ? a : b});
        }
    }
    struct Case {
        uint64_t from;
        uint64_t to;
        std::optional<std::vector<ChangedRect>> changes;
    };
    const std::vector<Case> cases = {
        {11, 12, std::vector<ChangedRect>{b}},
        {9, 12, std::vector<ChangedRect>{b, a, b}},
        {6, 8, std::vector<ChangedRect>{a, b}},
        {5, 7, std::nullopt},   // 6 changed everything
        {3, 6, std::nullopt},   // 4 is no longer remembered
        {12, 13, std::nullopt}, // not published yet
        {12, 12, std::vector<ChangedRect>{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page.changes_between(c.from, c.to), c.changes) << c.from << ".." << c.to;
    }
}

TEST(WebPageSections, StatsAreCountsSinceTheLastTakeAndNavIsTheEnginesLoadState) {
    WebPage page;
    page.count_stats([](PageStats& s) {
        s.delivered += 2;
        s.cpu_bytes += 100;
        s.copy_max_ms = 3.5;
    });
    PageStats expected;
    expected.delivered = 2;
    expected.cpu_bytes = 100;
    expected.copy_max_ms = 3.5;
    EXPECT_EQ(page.take_page_stats(), expected);
    EXPECT_EQ(page.take_page_stats(), PageStats{});

    page.update_nav([](NavState& nav) { nav = nav_at_open("https://example.com"); });
    page.update_nav([](NavState& nav) {
        nav_record_failure(nav, NavClock::time_point{}, 0, http_failure(503), "");
    });
    const NavState nav = page.nav_snapshot();
    EXPECT_EQ(nav.state, NavStateKind::failed);
    EXPECT_EQ(page_failure_message(nav), "example.com answered with an error (HTTP 503 Service Unavailable)");
}

}  // namespace
}  // namespace tandra::web
