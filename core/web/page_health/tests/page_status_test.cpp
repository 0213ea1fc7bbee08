// A page's status forms built from its load state as the page keeps it: the short form remote
// control lists and the inspector's full one, for pages loading, loaded, failing and waiting to be
// tried again, and for a page that could not be made.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "json/write.h"
#include "web/page_health/load_failures.h"
#include "web/page_health/page_status.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

const NavClock::time_point opened = NavClock::time_point{} + 1h;
constexpr uint64_t opened_wall_ms = 1'000'000;

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

// A page at `url` that failed with `failure` once, at `opened`.
LivePageLook failed_once(LoadFailure failure, std::string url = "https://example.com/overlay") {
    LivePageLook page;
    page.nav = nav_at_open(std::move(url));
    nav_record_failure(page.nav, opened, opened_wall_ms, std::move(failure), "");
    return page;
}

TEST(PageStatus, TheShortFormSaysTheStateAndWhyOnlyWhileFailed) {
    LivePageLook loading;
    loading.nav = nav_at_open("https://example.com/overlay");
    LivePageLook loaded = loading;
    nav_record_success(loaded.nav);
    // Tried again after a failure: loading, with the last failure's kind still kept.
    LivePageLook retrying = failed_once(LoadFailure{FailureKind::timed_out, 0, {}});
    ASSERT_TRUE(take_reload_due(retrying.nav, opened + 2s));
    retrying.nav.state = NavStateKind::loading;
    struct Case {
        const char* what;
        PageLook page;
        const char* status;
    };
    const Case cases[] = {
        {"loading", loading,
         R"j({"attempts":0,"can_reload":true,"code":null,"http_status":null,"message":null,)j"
         R"j("retry_at_ms":null,"status":"loading","url":"https://example.com/overlay"})j"},
        {"loaded", loaded,
         R"j({"attempts":0,"can_reload":true,"code":null,"http_status":null,"message":null,)j"
         R"j("retry_at_ms":null,"status":"ok","url":"https://example.com/overlay"})j"},
        {"loading again after a failure", retrying,
         R"j({"attempts":1,"can_reload":true,"code":null,"http_status":null,"message":null,)j"
         R"j("retry_at_ms":1002000,"status":"loading","url":"https://example.com/overlay"})j"},
        {"an HTTP error", failed_once(http_failure(404)),
         R"j({"attempts":1,"can_reload":true,"code":"http_error","http_status":404,)j"
         R"j("message":"example.com answered with an error (HTTP 404 Not Found)",)j"
         R"j("retry_at_ms":1002000,"status":"failed","url":"https://example.com/overlay"})j"},
        {"refused",
         failed_once(LoadFailure{FailureKind::connection_refused, 0, {}}, "http://localhost:3000/"),
         R"j({"attempts":1,"can_reload":true,"code":"connection_refused","http_status":null,)j"
         R"j("message":"Can't reach localhost:3000 (connection refused)",)j"
         R"j("retry_at_ms":1002000,"status":"failed","url":"http://localhost:3000/"})j"},
        {"a page that could not be made",
         FailedPageSlot{"https://example.com/overlay", "The web engine couldn't start"},
         R"j({"attempts":0,"can_reload":false,"code":"engine","http_status":null,)j"
         R"j("message":"The web engine couldn't start","retry_at_ms":null,"status":"failed",)j"
         R"j("url":"https://example.com/overlay"})j"},
        {"a page that could not be made, without an address",
         FailedPageSlot{std::nullopt, "The web engine couldn't start"},
         R"j({"attempts":0,"can_reload":false,"code":"engine","http_status":null,)j"
         R"j("message":"The web engine couldn't start","retry_at_ms":null,"status":"failed",)j"
         R"j("url":null})j"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(page_status_json(c.page)), c.status);
    }
}

TEST(PageStatus, TheFullFormCountsTheWaitDownAndSaysWhatThePageAskedFor) {
    // Failed twice: the second wait is 5 s.
    LivePageLook twice =
        failed_once(LoadFailure{FailureKind::connection_refused, 0, {}}, "http://localhost:3000/");
    ASSERT_TRUE(take_reload_due(twice.nav, opened + 2s));
    nav_record_failure(twice.nav, opened + 2s, opened_wall_ms + 2000,
                       LoadFailure{FailureKind::connection_refused, 0, {}}, "");
    twice.media_asked = true;
    twice.codecs_hint = "This page's video can't play here.";
    LivePageLook loaded;
    loaded.nav = nav_at_open("https://example.com/");
    nav_record_success(loaded.nav);
    loaded.local_apps_asked = true;
    struct Case {
        const char* what;
        PageLook page;
        NavClock::time_point now;
        const char* added;  // the members the full form sets
    };
    const Case cases[] = {
        {"1.5 s left of the wait", twice, opened + 5500ms,
         R"j("codecs_hint":"This page's video can't play here.","local_apps_asked":false,)j"
         R"j("media_asked":true,"message":"Can't reach localhost:3000 (connection refused). )j"
         "Retrying in 2\u00A0s\u2026"
         R"j(","reason":"Can't reach localhost:3000 (connection refused)","retry_in_ms":1500)j"},
        {"999 ms left", twice, opened + 6001ms,
         R"j("codecs_hint":"This page's video can't play here.","local_apps_asked":false,)j"
         R"j("media_asked":true,"message":"Can't reach localhost:3000 (connection refused). )j"
         "Retrying\u2026"
         R"j(","reason":"Can't reach localhost:3000 (connection refused)","retry_in_ms":999)j"},
        {"the wait over", twice, opened + 9s,
         R"j("codecs_hint":"This page's video can't play here.","local_apps_asked":false,)j"
         R"j("media_asked":true,"message":"Can't reach localhost:3000 (connection refused). )j"
         "Retrying\u2026"
         R"j(","reason":"Can't reach localhost:3000 (connection refused)","retry_in_ms":0)j"},
        {"loaded", loaded, opened,
         R"j("codecs_hint":null,"local_apps_asked":true,"media_asked":false,"message":null,)j"
         R"j("reason":null,"retry_in_ms":null)j"},
        {"could not be made: the words alone", FailedPageSlot{std::nullopt, "No helper"}, opened,
         R"j("codecs_hint":null,"local_apps_asked":false,"media_asked":false,)j"
         R"j("message":"No helper","reason":"No helper","retry_in_ms":null)j"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json::Value full = page_status_full_json(c.page, c.now);
        json::Object* members = full.if_object();
        ASSERT_NE(members, nullptr);
        json::Object added;
        for (const char* key : {"codecs_hint", "local_apps_asked", "media_asked", "message",
                                "reason", "retry_in_ms"}) {
            ASSERT_TRUE(members->contains(key)) << key;
            added.insert_or_assign(key, members->at(key));
            members->erase(key);
        }
        EXPECT_EQ(text(json::Value(std::move(added))), "{" + std::string(c.added) + "}");
        // The rest is the short form's, "message" aside.
        json::Value short_form = page_status_json(c.page);
        short_form.if_object()->erase("message");
        EXPECT_EQ(text(full), text(short_form));
    }
}

}  // namespace
}  // namespace tandra::web
