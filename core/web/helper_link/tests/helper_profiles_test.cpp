// A page's sign-ins kept in its store folder across helper runs, and nothing kept by a private
// page.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <thread>

#include "helper_fixture.h"

namespace tandra::web::testing {
namespace {

TEST(HelperProfiles, APagesStoreKeepsItsCookieForTheNextRunAndAPrivatePageKeepsNothing) {
    ScratchFolder site;
    site.write("signin.html",
               "<html><body><script>"
               "console.warn('had ' + (document.cookie || 'nothing'));"
               "document.cookie = 'signed=yes; max-age=3600; path=/';"
               "console.warn('kept');</script></body></html>");
    ScratchWebServer server(site.path());
    ScratchFolder stores;
    const std::string store = "--store=" + (stores.path() / "web").string();
    struct Run {
        std::string profile;
        std::string seen;
    };
    // In order: the store starts empty and remembers; a private page never sees it.
    const std::vector<Run> runs = {
        {store, "had nothing"},
        {store, "had signed=yes"},
        {"--private", "had nothing"},
        {"--private", "had nothing"},
        {store, "had signed=yes"},
    };
    for (const auto& run : runs) {
        HelperUnderTest helper;
        helper.open(1, server.address("signin.html"), 32, 32, {run.profile});
        const size_t had = helper.wait_event(1, [](const json::Value& o) {
            return text_member(o, "console").starts_with("had ");
        });
        EXPECT_EQ(text_member(helper.event(had), "console"), run.seen) << run.profile;
        helper.wait_console(1, "kept", had);
        // Closing the page and ending the helper leaves the cookie in the profile's folder.
        helper.send("1 close");
    }
}

// A page opened on a folder whose last page has just closed shares that page's profile, sign-in
// and all, and the helper still ends cleanly with both gone.
TEST(HelperProfiles, APageOpenedAsTheLastOneOnItsStoreClosesSeesItsCookie) {
    ScratchFolder site;
    site.write("signin.html",
               "<html><body><script>"
               "console.warn('had ' + (document.cookie || 'nothing'));"
               "document.cookie = 'signed=yes; max-age=3600; path=/';"
               "console.warn('kept');</script></body></html>");
    ScratchWebServer server(site.path());
    ScratchFolder stores;
    const std::string store = "--store=" + (stores.path() / "web").string();
    HelperUnderTest helper;
    helper.open(1, server.address("signin.html"), 32, 32, {store});
    const size_t kept = helper.wait_console(1, "kept");
    helper.send("1 close");
    helper.open(2, server.address("signin.html"), 32, 32, {store});
    const size_t had = helper.wait_event(2, [](const json::Value& o) {
        return text_member(o, "console").starts_with("had ");
    }, kept);
    EXPECT_EQ(text_member(helper.event(had), "console"), "had signed=yes");
    helper.send("2 close");
    helper.send("quit");
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (!helper.link().ended_status() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(helper.link().ended_status(), 0) << helper.link().error_text();
}

// A store cleared while its pages run: the engine forgets that store's sign-in and the page loads
// again without it; a page of another store in the same helper keeps its own.
TEST(HelperProfiles, ForgettingAStoresLoginsReloadsItsPageWithoutThemAndLeavesOtherStoresAlone) {
    ScratchFolder site;
    site.write("signin.html",
               "<html><body><script>"
               "console.warn('had ' + (document.cookie || 'nothing'));"
               "document.cookie = 'signed=yes; max-age=3600; path=/';"
               "console.warn('kept');</script></body></html>");
    ScratchWebServer server(site.path());
    ScratchFolder stores;
    HelperUnderTest helper;
    helper.open(1, server.address("signin.html"), 32, 32, {"--store=" + (stores.path() / "a").string()});
    helper.open(2, server.address("signin.html"), 32, 32, {"--store=" + (stores.path() / "b").string()});
    size_t seen = helper.wait_console(1, "kept");
    seen = std::max(seen, helper.wait_console(2, "kept"));
    const auto had = [&](uint64_t page, size_t after) {
        const size_t at = helper.wait_event(page, [](const json::Value& o) {
            return text_member(o, "console").starts_with("had ");
        }, after);
        return std::pair(at, text_member(helper.event(at), "console"));
    };

    helper.send("1 forget-logins");
    const auto [forgot, first] = had(1, seen);
    ASSERT_EQ(first, "had nothing") << "page 1 still had its sign-in; the helper said: "
                                    << helper.link().error_text();
    helper.send("2 reload");
    const auto [kept, second] = had(2, forgot);
    EXPECT_EQ(second, "had signed=yes") << "the other store lost its sign-in";
    // The page signs in again, and keeps that.
    helper.wait_console(1, "kept", forgot);
    helper.send("1 reload");
    EXPECT_EQ(had(1, kept).second, "had signed=yes");
    EXPECT_NE(helper.link().error_text().find("page 1: its saved logins were cleared"), std::string::npos);
}

}  // namespace
}  // namespace tandra::web::testing
