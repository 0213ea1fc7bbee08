// A page's sign-ins kept in its store folder across helper runs, and nothing kept by a private
// page.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tandra::web::testing
