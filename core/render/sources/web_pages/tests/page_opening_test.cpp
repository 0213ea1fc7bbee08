// A browser source's page opened from its settings, on the memory road, reopened on a changed
// setting, backed off after failed opens and ends; found among the renderer's running pages
// exactly while it runs, and reloaded when asked there.

#include <gtest/gtest.h>

#include "render/sources/web_pages/tests/page_fakes.h"

namespace tandra::render {
namespace {

using namespace page_testing;

TEST(WebPageOpening, TheSettingsAndProfileTheSourceAsksFor) {
    PageRig rig;
    rig.prop("width", int64_t{1280}).prop("allow_media", true);
    rig.step();
    ASSERT_EQ(rig.engine.asked.size(), 1u);
    const OpenAsk& ask = rig.engine.asked[0];
    EXPECT_EQ(ask.request.url, "https://example.test/alerts");
    EXPECT_EQ(ask.request.width, 1280u);
    EXPECT_EQ(ask.request.height, 600u);
    EXPECT_TRUE(ask.request.allow_media);
    EXPECT_EQ(ask.name, "Alerts");
    EXPECT_EQ(ask.profile, uuid_text(rig.source.id));
    EXPECT_FALSE(ask.with_slots) << "this renderer shares no textures";
    EXPECT_TRUE(rig.engine.last->state().profile_present);
    // The renderer can't share textures: memory, and why.
    EXPECT_EQ(rig.lines, std::vector<std::string>{
                             "web page \"Alerts\": pictures go through memory (the renderer "
                             "can't share textures: the renderer isn't on Direct3D 12)"});

    PageRig secret;
    secret.prop("private", true);
    secret.step();
    ASSERT_EQ(secret.engine.asked.size(), 1u);
    EXPECT_EQ(secret.engine.asked[0].profile, std::nullopt);
}

TEST(WebPageOpening, TheMemoryRoadSaysWhy) {
    PageRig cpu;
    cpu.switches.memory_reason = "TANDRA_WEB_CPU=1";
    cpu.step();
    EXPECT_EQ(cpu.lines, std::vector<std::string>{
                             "web page \"Alerts\": pictures go through memory (TANDRA_WEB_CPU=1)"});

    PageRig latched;
    latched.latch.latch("\"Other\" ended on the graphics card path earlier");
    latched.step();
    EXPECT_EQ(latched.lines,
              std::vector<std::string>{"web page \"Alerts\": pictures go through memory "
                                       "(\"Other\" ended on the graphics card path earlier)"});
}

TEST(WebPageOpening, NoAddressClosesThePageAndSaysSo) {
    PageRig rig;
    rig.step();
    rig.live.picture.emplace();
    rig.prop("url", PropertyUrl{"  "});
    rig.step();
    EXPECT_EQ(rig.live.status, "No web address");
    EXPECT_FALSE(rig.part().opened);
    EXPECT_TRUE(rig.engine.script().closed);
    EXPECT_FALSE(rig.live.picture);
}

// Without the browser helper every open fails with its text, and the next try waits 60 s, then
// 120, 240, 480 and at most 600 for each further failure in a row.
TEST(WebPageOpening, FailedOpensWaitLongerEachTime) {
    PageRig rig;
    std::shared_ptr<web::PageEngine> missing = web::engine_without_helper();
    auto step = [&] {
        WebPageServices services{*missing, rig.uploads, rig.latch, rig.switches};
        services.log = [](std::string_view) {};
        services.clock = [&] { return rig.now; };
        update_web_page({rig.source, rig.runtime, rig.live, true, 60, rig.watched, rig.stats},
                        services);
    };
    step();
    EXPECT_EQ(rig.live.status, std::string(web::helper_missing_text));
    const std::chrono::seconds waits[] = {120s, 240s, 480s, 600s, 600s};
    auto tried_at = rig.now;
    for (std::chrono::seconds wait : waits) {
        const uint32_t failures = rig.part().failures;
        ASSERT_EQ(rig.part().retry_at, tried_at + page_retry_wait(failures - 1));
        rig.now = *rig.part().retry_at - 1s;
        step();
        EXPECT_EQ(rig.part().failures, failures) << "no try before the wait is over";
        rig.now = *rig.part().retry_at;
        tried_at = rig.now;
        step();
        EXPECT_EQ(rig.part().failures, failures + 1);
        EXPECT_EQ(*rig.part().retry_at - tried_at, wait);
    }
    // A changed address opens at once, the count of failures started again.
    rig.prop("url", PropertyUrl{"https://example.test/fixed"});
    step();
    EXPECT_EQ(rig.part().failures, 1u);
    EXPECT_EQ(rig.part().retry_at, rig.now + 60s);
    EXPECT_EQ(page_retry_wait(0), 60s);
    EXPECT_EQ(page_retry_wait(UINT32_MAX), 600s);
}

TEST(WebPageOpening, AChangedSettingOpensTheNewPageAtOnce) {
    PageRig rig;
    rig.step();
    rig.part().failures = 3;
    rig.part().retry_at = rig.now + 10min;
    rig.live.picture.emplace();
    rig.step();
    EXPECT_EQ(rig.engine.asked.size(), 1u) << "the same settings keep the page";

    rig.prop("css", PropertyText{"body { color: red; }"});
    rig.step();
    ASSERT_EQ(rig.engine.asked.size(), 2u);
    EXPECT_TRUE(rig.engine.pages[0]->closed);
    EXPECT_EQ(rig.engine.asked[1].request.css, "body { color: red; }");
    EXPECT_EQ(rig.part().failures, 0u);
    EXPECT_EQ(rig.part().retry_at, std::nullopt);
    EXPECT_FALSE(rig.live.picture) << "the old page's picture goes with it";

    rig.prop("private", true);
    rig.step();
    EXPECT_EQ(rig.engine.asked.size(), 3u) << "a page without a profile is another page";
}

TEST(WebPageOpening, AnEndedPageClosesAndWaits) {
    PageRig rig;
    rig.step();
    rig.engine.script().error = "the page crashed";
    rig.engine.last->state().ended = true;
    rig.step();
    EXPECT_TRUE(rig.engine.script().closed);
    EXPECT_EQ(rig.live.status, "the page crashed");
    EXPECT_EQ(rig.part().retry_at, rig.now + 60s);
    EXPECT_EQ(rig.part().failures, 1u);
    EXPECT_FALSE(rig.latch.reason()) << "it did not end on the graphics card path";
    rig.now += 59s;
    rig.step();
    EXPECT_EQ(rig.engine.asked.size(), 1u);
    rig.now += 1s;
    rig.step();
    EXPECT_EQ(rig.engine.asked.size(), 2u);
}

TEST(WebPageOpening, AnEndOnTheCardSendsLaterPagesThroughMemory) {
    PageRig rig;
    rig.step();
    rig.engine.last->state().ended = true;
    rig.engine.last->state().ended_on_gpu = true;
    rig.lines.clear();
    rig.step();
    EXPECT_EQ(rig.latch.reason(), "\"Alerts\" ended on the graphics card path earlier");
    EXPECT_EQ(rig.lines, std::vector<std::string>{"web pages: through memory from now on: "
                                                  "\"Alerts\" ended on the graphics card path ()"});
    // The latch is set once: a second end writes no second line.
    rig.now += 60s;
    rig.step();
    rig.engine.last->state().ended = true;
    rig.engine.last->state().ended_on_gpu = true;
    rig.lines.clear();
    rig.step();
    EXPECT_TRUE(rig.lines.empty());
}

TEST(WebPageOpening, ARunningPageIsFoundByItsSourceOnlyWhileItRuns) {
    struct Case {
        const char* how;
        void (*stop)(PageRig&);
    };
    const Case cases[] = {
        {"it ended", [](PageRig& rig) { rig.engine.last->state().ended = true; }},
        {"its address was cleared", [](PageRig& rig) { rig.prop("url", PropertyUrl{" "}); }},
        {"its settings changed", [](PageRig& rig) { rig.prop("css", PropertyText{"p {}"}); }},
    };
    for (const Case& c : cases) {
        PageRig rig;
        EXPECT_EQ(rig.running->browser_page_of_source(rig.source.id), nullptr);
        rig.step();
        const std::weak_ptr<web::WebPage> first = rig.engine.last->view();
        EXPECT_EQ(rig.running->browser_page_of_source(rig.source.id), first.lock()) << c.how;
        c.stop(rig);
        rig.step();
        EXPECT_TRUE(rig.engine.pages[0]->closed) << c.how;
        EXPECT_TRUE(first.expired()) << c.how << ": the running pages keep no page alive";
        const std::shared_ptr<web::WebPage> found =
            rig.running->browser_page_of_source(rig.source.id);
        if (rig.engine.pages.size() > 1) {
            EXPECT_EQ(found, rig.engine.last->view()) << c.how << ": the new page is found";
        } else {
            EXPECT_EQ(found, nullptr) << c.how;
        }
    }
}

TEST(WebPageOpening, TheRunningPageLeavesWithItsSource) {
    PageRig rig;
    rig.step();
    const std::weak_ptr<web::WebPage> view = rig.engine.last->view();
    rig.runtime = SourceRuntime{};
    EXPECT_TRUE(rig.engine.script().closed);
    EXPECT_TRUE(view.expired());
    EXPECT_EQ(rig.running->browser_page_of_source(rig.source.id), nullptr);
}

TEST(WebPageOpening, AReloadAskedAmongTheRunningPagesReloadsThePageOnceOnItsNextStep) {
    PageRig rig;
    rig.step();
    rig.running->browser_page_of_source(rig.source.id)->ask_reload();
    EXPECT_EQ(rig.engine.script().reloads, 0) << "only the page's own step reloads it";
    rig.step();
    EXPECT_EQ(rig.engine.script().reloads, 1);
    rig.step();
    EXPECT_EQ(rig.engine.script().reloads, 1);
    EXPECT_EQ(rig.engine.asked.size(), 1u) << "reloaded, not opened again";
}

}  // namespace
}  // namespace tandra::render
