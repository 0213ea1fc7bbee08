// "Clear saved logins" through the C interface: the page's own profile for a local file, the
// shared one for web pages, nothing for a text that is no id.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/web/renderer_web_pages.h"
#include "tests/c_interface_support.h"
#include "web/web_page.h"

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
        core_set_web_store_dir(nullptr);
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

// A running page that keeps a profile of its own clears that one, whatever address the inspector
// hands in; a page without one, or a renderer where the source's page does not run, falls back to
// the profile the id and the address name.
TEST_F(WebLogins, ARunningPageClearsTheProfileItKeeps) {
    TandraRenderer renderer;
    renderer.state = std::make_shared<clock::ClockShared>();
    const Uuid id = *parse_uuid_opt(page_id);
    const std::string own = std::string("pages/") + page_id;
    const auto own_page = std::make_shared<web::WebPage>(web::OwnProfile{page_id, true});
    renderer_web_pages(renderer)->page_started(id, own_page);
    EXPECT_EQ(core_web_clear_logins(&renderer, page_id, "https://example.com/widget"), 1);
    EXPECT_FALSE(kept(own.c_str()));
    EXPECT_TRUE(kept("web"));

    keep(profiles_ / "pages" / page_id);
    const auto shared_page = std::make_shared<web::WebPage>();
    renderer_web_pages(renderer)->page_started(id, shared_page);
    EXPECT_EQ(core_web_clear_logins(&renderer, page_id, "https://example.com/widget"), 1);
    EXPECT_FALSE(kept("web"));
    EXPECT_TRUE(kept(own.c_str()));
}

// With a store folder set, the profiles are the store folder's; a text that names no folder sets
// none, and the data folder's profiles are cleared again.
TEST_F(WebLogins, TheStoreFolderHoldsTheProfilesWhenOneIsSet) {
    const fs::path store = scratch_.path() / "web-store";
    keep(store / "web");
    core_set_web_store_dir(store.c_str());
    EXPECT_EQ(core_web_clear_logins(nullptr, page_id, "https://example.com/widget"), 1);
    EXPECT_FALSE(fs::exists(store / "web" / "Cookies"));
    EXPECT_TRUE(kept("web"));

    keep(store / "web");
    for (const char* none : {"web-store", "   ", "", "/tmp/\xff/web-store"}) {
        core_set_web_store_dir(store.c_str());
        core_set_web_store_dir(none);
        EXPECT_EQ(core_web_clear_logins(nullptr, page_id, "https://example.com/widget"), 1);
        EXPECT_FALSE(kept("web")) << none;
        EXPECT_TRUE(fs::exists(store / "web" / "Cookies")) << none;
        keep(profiles_ / "web");
    }
}

// The pools' stores in the store folder: a local page's store is emptied in every pool folder,
// the web pages' shared store stays.
TEST_F(WebLogins, APoolFoldersStoresAreClearedThroughTheEntry) {
    const fs::path store = scratch_.path() / "web-store";
    const std::string layer = std::string("layer-") + page_id;
    keep(store / "pool-web" / "profile.0");
    fs::create_directories(store / "pool-web" / "profile");
    for (const char* pool : {"pool-local", "pool-local-solo1"}) {
        keep(store / pool / (layer + ".0"));
        fs::create_directories(store / pool / "layers" / page_id);
    }
    core_set_web_store_dir(store.c_str());
    EXPECT_EQ(core_web_clear_logins(nullptr, page_id, "/srv/overlays/alert.html"), 1);
    for (const char* pool : {"pool-local", "pool-local-solo1"}) {
        EXPECT_FALSE(fs::exists(store / pool / (layer + ".0"))) << pool;
        EXPECT_FALSE(fs::exists(store / pool / "layers" / page_id)) << pool;
    }
    EXPECT_TRUE(fs::exists(store / "pool-web" / "profile.0" / "Cookies"));
    EXPECT_EQ(core_web_clear_logins(nullptr, page_id, "https://example.com/widget"), 1);
    EXPECT_FALSE(fs::exists(store / "pool-web" / "profile.0"));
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
