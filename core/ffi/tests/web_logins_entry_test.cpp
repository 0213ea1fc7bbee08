// "Clear saved logins" through the C interface: the page's own profile for a local file, the
// shared one for web pages, nothing for a text that is no id.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
namespace fs = std::filesystem;

constexpr const char* page_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

// The data folder moved into a scratch folder for the test, and back after it.
class WebLogins : public testing::Test {
  protected:
    void SetUp() override {
        if (const char* appdata = std::getenv("APPDATA")) {
            saved_appdata_ = appdata;
        }
        setenv("APPDATA", scratch_.path().c_str(), 1);
        profiles_ = scratch_.path() / "Dunmere" / "Tandra Studio" / "browser-profiles";
        keep(profiles_ / "web");
        keep(profiles_ / "pages" / page_id);
    }
    void TearDown() override {
        if (saved_appdata_) {
            setenv("APPDATA", saved_appdata_->c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
    }
    static void keep(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "Cookies") << "session=1";
    }
    bool kept(const char* profile) const { return fs::exists(profiles_ / profile / "Cookies"); }

    ScratchFolder scratch_;
    std::optional<std::string> saved_appdata_;
    fs::path profiles_;
};

TEST_F(WebLogins, ALocalPageClearsItsOwnProfile) {
    const std::string own = std::string("pages/") + page_id;
    EXPECT_EQ(core_web_clear_logins(nullptr, page_id, "C:\\overlays\\alert.html"), 1);
    EXPECT_FALSE(kept(own.c_str()));
    EXPECT_TRUE(kept("web"));
}

TEST_F(WebLogins, AWebPageOrNoAddressClearsTheSharedProfile) {
    const std::string own = std::string("pages/") + page_id;
    EXPECT_EQ(core_web_clear_logins(nullptr, page_id, "https://example.com/widget"), 1);
    EXPECT_FALSE(kept("web"));
    EXPECT_TRUE(kept(own.c_str()));
    keep(profiles_ / "web");
    EXPECT_EQ(core_web_clear_logins(nullptr, page_id, nullptr), 1);
    EXPECT_FALSE(kept("web"));
}

TEST_F(WebLogins, ATextThatIsNoIdClearsNothing) {
    for (const char* text : {static_cast<const char*>(nullptr), "", "../web", "web", "\xff\xfe"}) {
        EXPECT_EQ(core_web_clear_logins(nullptr, text, "https://example.com"), 0)
            << (text ? text : "(null)");
    }
    EXPECT_TRUE(kept("web"));
}

}  // namespace
}  // namespace tandra
