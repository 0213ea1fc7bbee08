#include "render/sources/browser_settings/browser_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

// A browser source with the given properties and, when set, kept settings.
struct SourceFixture {
    Source source;
    SourceFixture& prop(std::string key, Value value) {
        source.props.values.insert_or_assign(std::move(key), std::move(value));
        return *this;
    }
    SourceFixture& kept(json::Object object) {
        return prop("obs_settings", PropertyOpaque{json::Value(std::move(object))});
    }
};

TEST(BrowserSettings, TheAddress) {
    struct Case {
        const char* name;
        SourceFixture fixture;
        std::string url;  // empty: "No web address"
    };
    std::vector<Case> cases = {
        {"own url", SourceFixture{}.prop("url", PropertyUrl{" https://a.example/ "}),
         " https://a.example/ "},
        {"own path kind", SourceFixture{}.prop("url", PropertyPath{"/srv/page.html"}),
         "/srv/page.html"},
        {"blank own, kept url",
         SourceFixture{}.prop("url", PropertyText{"   "}).kept({{"url", "https://k.example"}}),
         "https://k.example"},
        {"blank own, nothing kept", SourceFixture{}.prop("url", PropertyText{"   "}), ""},
        {"own url of another kind", SourceFixture{}.prop("url", int64_t{5}), ""},
        {"kept local file",
         SourceFixture{}.kept(
             {{"is_local_file", true}, {"local_file", "/p.html"}, {"url", "https://x"}}),
         "/p.html"},
        {"blank kept local file",
         SourceFixture{}.kept({{"is_local_file", true}, {"local_file", " "}, {"url", "https://x"}}),
         ""},
        {"kept that is no object",
         SourceFixture{}.prop("obs_settings", PropertyOpaque{json::Value("url")}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = read_browser_settings(c.fixture.source);
        if (c.url.empty()) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), "No web address");
        } else {
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(read->url, c.url);
        }
    }
}

TEST(BrowserSettings, StyleSizeAndSwitches) {
    SourceFixture page;
    page.prop("url", PropertyUrl{"https://a.example"});
    auto read = read_browser_settings(page.source);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->css, default_page_css);
    EXPECT_EQ(read->width, 800u);
    EXPECT_EQ(read->height, 600u);
    EXPECT_FALSE(read->allow_media);
    EXPECT_FALSE(read->allow_local_apps);
    EXPECT_FALSE(read->audio);

    page.prop("css", PropertyText{""}).prop("width", int64_t{5}).prop("height", 1080.9);
    page.prop("allow_media", true).prop("allow_local_apps", PropertyText{"true"});
    read = read_browser_settings(page.source);
    EXPECT_EQ(read->css, "");  // an empty style sheet, not the default
    EXPECT_EQ(read->width, 16u);
    EXPECT_EQ(read->height, 1080u);
    EXPECT_TRUE(read->allow_media);
    EXPECT_FALSE(read->allow_local_apps);  // a text is no switch

    SourceFixture kept;
    kept.prop("url", PropertyUrl{"https://a.example"})
        .prop("css", true)  // another kind: missing
        .kept({{"css", "body{}"}, {"width", 10000}, {"height", "720"}});
    read = read_browser_settings(kept.source);
    EXPECT_EQ(read->css, "body{}");
    EXPECT_EQ(read->width, 7680u);
    EXPECT_EQ(read->height, 600u);  // a kept text is no number
    kept.kept({{"css", 5}});
    EXPECT_EQ(read_browser_settings(kept.source)->css, default_page_css);
}

TEST(BrowserSettings, SoundFollowsTheSourceRecord) {
    SourceFixture page;
    page.prop("url", PropertyUrl{"https://a.example"});
    page.source.audio = AudioSettings{};
    EXPECT_TRUE(read_browser_settings(page.source)->audio);
    page.source.audio_presence = audio_presences::Present{};
    EXPECT_TRUE(read_browser_settings(page.source)->audio);
    page.source.audio_presence = audio_presences::MarkedSilent{};
    EXPECT_FALSE(read_browser_settings(page.source)->audio);
    page.source.audio_presence = audio_presences::DetectedSilent{};
    EXPECT_FALSE(read_browser_settings(page.source)->audio);
}

TEST(HiddenPages, FirstMatchWins) {
    struct Case {
        const char* name;
        SourceFixture fixture;
        HiddenPolicy policy;
    };
    std::vector<Case> cases = {
        {"nothing", SourceFixture{}, HiddenPolicy::Normal},
        {"keep running wins",
         SourceFixture{}.prop("keep_running_hidden", true).prop("shut_down_when_hidden", true),
         HiddenPolicy::KeepRunning},
        {"keep running false goes on",
         SourceFixture{}.prop("keep_running_hidden", false).prop("shut_down_when_hidden", true),
         HiddenPolicy::ShutDown},
        {"refresh when shown", SourceFixture{}.prop("refresh_when_shown", true),
         HiddenPolicy::ShutDown},
        {"refresh false skips the kept restart",
         SourceFixture{}.prop("refresh_when_shown", false).kept({{"restart_when_active", true}}),
         HiddenPolicy::Normal},
        {"kept restart", SourceFixture{}.kept({{"restart_when_active", true}}),
         HiddenPolicy::ShutDown},
        {"refresh of another kind reads the kept restart",
         SourceFixture{}
             .prop("refresh_when_shown", int64_t{1})
             .kept({{"restart_when_active", true}}),
         HiddenPolicy::ShutDown},
        {"shut down false",
         SourceFixture{}.prop("shut_down_when_hidden", false).kept({{"shutdown", true}}),
         HiddenPolicy::Normal},
        {"kept shutdown", SourceFixture{}.kept({{"shutdown", true}}), HiddenPolicy::ShutDown},
        {"kept shutdown false", SourceFixture{}.kept({{"shutdown", false}}), HiddenPolicy::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hidden_policy(c.fixture.source), c.policy);
    }
}

TEST(PagePace, OwnValuesWinOverKeptOnesOfTheRightKind) {
    struct Case {
        const char* name;
        SourceFixture fixture;
        bool custom;
        double fps;
    };
    std::vector<Case> cases = {
        {"nothing", SourceFixture{}, false, 0},
        {"own", SourceFixture{}.prop("fps_custom", true).prop("fps", int64_t{120}), true, 120},
        {"own real", SourceFixture{}.prop("fps", 0.5), false, 0.5},
        {"kept", SourceFixture{}.kept({{"fps_custom", true}, {"fps", 24}}), true, 24},
        {"own false over kept true",
         SourceFixture{}.prop("fps_custom", false).kept({{"fps_custom", true}}), false, 0},
        {"own of another kind reads the kept ones",
         SourceFixture{}
             .prop("fps_custom", PropertyText{"yes"})
             .prop("fps", PropertyText{"30"})
             .kept({{"fps_custom", true}, {"fps", 25.5}}),
         true, 25.5},
        {"a kept text is no number", SourceFixture{}.kept({{"fps", "30"}}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PagePace pace = read_page_pace(c.fixture.source);
        EXPECT_EQ(pace.custom, c.custom);
        EXPECT_EQ(pace.fps, c.fps);
    }
}

TEST(HiddenPages, EachSwitchOwnElseKept) {
    EXPECT_FALSE(page_shuts_down_when_hidden(SourceFixture{}.source));
    EXPECT_TRUE(page_shuts_down_when_hidden(SourceFixture{}.kept({{"shutdown", true}}).source));
    EXPECT_FALSE(page_shuts_down_when_hidden(
        SourceFixture{}.prop("shut_down_when_hidden", false).kept({{"shutdown", true}}).source));
    EXPECT_FALSE(page_refreshes_when_shown(SourceFixture{}
                                               .prop("refresh_when_shown", false)
                                               .kept({{"restart_when_active", true}})
                                               .source));
    EXPECT_TRUE(
        page_refreshes_when_shown(SourceFixture{}.kept({{"restart_when_active", true}}).source));
    EXPECT_TRUE(
        page_keeps_running_hidden(SourceFixture{}.prop("keep_running_hidden", true).source));
    EXPECT_FALSE(page_keeps_running_hidden(
        SourceFixture{}.prop("keep_running_hidden", PropertyText{"true"}).source));
}

TEST(MediaEnd, ClearsUnlessTold) {
    EXPECT_TRUE(media_clears_when_done(SourceFixture{}.source));
    EXPECT_FALSE(media_clears_when_done(SourceFixture{}.prop("clear_when_done", false).source));
    EXPECT_FALSE(
        media_clears_when_done(SourceFixture{}.kept({{"clear_on_media_end", false}}).source));
    EXPECT_TRUE(media_clears_when_done(SourceFixture{}
                                           .prop("clear_when_done", true)
                                           .kept({{"clear_on_media_end", false}})
                                           .source));
    EXPECT_TRUE(
        media_clears_when_done(SourceFixture{}.prop("clear_when_done", PropertyText{"no"}).source));
}

}  // namespace
}  // namespace tandra::render
