#include "answers/plain/browser_profile.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

TEST(BrowserProfile, OnlyAUuidNamesAProfileAndByItsCanonicalText) {
    EXPECT_EQ(browser_profile_name("0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"),
              "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(browser_profile_name("{0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b}"),
              "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    for (std::string_view text : {"../", "..", "", "default", "/etc", "0190a1b2/../x",
                                  "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b/.."}) {
        EXPECT_EQ(browser_profile_name(text), std::nullopt) << text;
    }
}

TEST(BrowserProfile, LocalFilePagesByTheirMadeAddress) {
    EXPECT_TRUE(page_address_is_local_file("C:\\dir\\page.html"));
    EXPECT_TRUE(page_address_is_local_file("\\\\server\\share\\page.html"));
    EXPECT_TRUE(page_address_is_local_file("  file:///home/me/page.html "));
    EXPECT_TRUE(page_address_is_local_file(" /home/me/overlay.html"));
    EXPECT_FALSE(page_address_is_local_file("/"));
    EXPECT_FALSE(page_address_is_local_file("https://example.com"));
    EXPECT_FALSE(page_address_is_local_file(""));
}

}  // namespace
}  // namespace tandra
