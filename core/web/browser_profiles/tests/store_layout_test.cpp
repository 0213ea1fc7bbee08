// The store folder's layout: pool and store names, generation numbers, a pool folder opened
// (old generations dropped, the earlier layout's shared store moved in once), a page's switches
// (a local file's store brought from another pool folder or the earlier layout) and clearing.

#include "web/browser_profiles/store_layout.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "web/browser_profiles/browser_profiles.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

constexpr const char* layer_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a61";

TEST(StoreNames, PoolsAndStoresAreNamedSafely) {
    EXPECT_EQ(pool_profile_name(false, 0), "pool-web");
    EXPECT_EQ(pool_profile_name(true, 0), "pool-local");
    EXPECT_EQ(pool_profile_name(true, 3), "pool-local-solo3");
    EXPECT_EQ(pool_profile_name(false, 12), "pool-web-solo12");
    const std::vector<std::pair<std::string, std::string>> names = {
        {"", "_"},
        {"my page", "my_20page"},
        {"\xc3\xa9", "_c3_a9"},
        {"../x", "_2e_2e_2fx"},
        {"Ab-09", "Ab-09"},
    };
    for (const auto& [name, safe] : names) {
        EXPECT_EQ(sanitize_store_name(name), safe) << name;
    }
}

class StoreLayout : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-layout-XXXXXX").string();
        store_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        for (const int fd : others_) {
            ::close(fd);
        }
        std::error_code ignored;
        fs::remove_all(store_, ignored);
    }
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Another studio holding the folder, as flock(2) sees it.
    void hold_elsewhere(const fs::path& folder) {
        fs::create_directories(folder);
        const int fd = ::open((folder / browser_profile_lock_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        others_.push_back(fd);
    }
    PageStoreSwitches switches(const fs::path& pool, bool local) {
        return page_store_switches(pool, std::string(layer_id), local, "Overlay",
                                   [this](const std::string& line) { said_.push_back(line); });
    }

    fs::path store_;
    std::vector<int> others_;
    std::vector<std::string> said_;
};

TEST_F(StoreLayout, GenerationNumbersAreReadStrictly) {
    const std::vector<std::pair<std::string, uint64_t>> texts = {
        {" 7\n", 7}, {"+7", 7}, {"-7", 0}, {"7x", 0}, {"", 0}, {"+", 0},
        {"18446744073709551615", 18446744073709551615ull}, {"18446744073709551616", 0},
    };
    for (const auto& [text, number] : texts) {
        write(store_ / "s" / "current", text);
        EXPECT_EQ(read_current_number(store_ / "s"), number) << '"' << text << '"';
    }
    EXPECT_EQ(read_current_number(store_ / "missing"), 0u);

    // Only folders named exactly "<prefix>.<number>" are generations; a link to one counts.
    for (const char* folder : {"profile.0", "profile.+4", "profile.x", "profile.", "profiles.1", "profile.2.1"}) {
        fs::create_directories(store_ / "g" / folder);
    }
    write(store_ / "g" / "profile.3", "a file");
    fs::create_directories(store_ / "elsewhere");
    fs::create_directory_symlink(store_ / "elsewhere", store_ / "g" / "profile.5");
    std::vector<uint64_t> numbers;
    for (const auto& [number, path] : list_generations(store_ / "g", "profile")) {
        numbers.push_back(number);
        EXPECT_EQ(path.parent_path(), store_ / "g");
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<uint64_t>{0, 4, 5}));
    EXPECT_TRUE(list_generations(store_ / "missing", "profile").empty());
}

TEST_F(StoreLayout, OpeningAPoolFolderKeepsOnlyItsCurrentGenerations) {
    const fs::path pool = store_ / "pool-web";
    write(pool / "profile" / "current", "2");
    write(pool / "profile" / "stray" / "f", "x");
    for (const char* gen : {"profile.0", "profile.1", "profile.2"}) {
        write(pool / gen / "Cookies", gen);
    }
    const std::string layer = "layer-" + std::string(layer_id);
    write(pool / "layers" / layer_id / "current", "1");
    write(pool / (layer + ".0") / "Cookies", "old");
    write(pool / (layer + ".1") / "Cookies", "kept");
    {
        auto profile = open_pool_profile(store_, "pool-web");
        ASSERT_TRUE(profile) << profile.error();
        EXPECT_EQ(profile->folder, pool);
        EXPECT_TRUE(browser_profile_held(pool.string()));
        EXPECT_EQ(open_pool_profile(store_, "pool-web").error(), profile_held_here_text);
    }
    EXPECT_FALSE(browser_profile_held(pool.string()));
    EXPECT_EQ(read(pool / "profile.2" / "Cookies"), "profile.2");
    EXPECT_FALSE(fs::exists(pool / "profile.0"));
    EXPECT_FALSE(fs::exists(pool / "profile.1"));
    EXPECT_FALSE(fs::exists(pool / "profile" / "stray"));
    EXPECT_EQ(read(pool / "profile" / "current"), "2");
    EXPECT_EQ(read(pool / (layer + ".1") / "Cookies"), "kept");
    EXPECT_FALSE(fs::exists(pool / (layer + ".0")));

    hold_elsewhere(pool);
    EXPECT_EQ(open_pool_profile(store_, "pool-web").error(), store_held_elsewhere_text);
}

// A studio of the earlier layout kept the web pages' sign-ins in "web" and a local page's in
// "pages/<id>": each is moved into its pool once, logins and all, and nothing is left behind.
TEST_F(StoreLayout, TheEarlierLayoutsStoresAreMovedInOnceWithTheirLogins) {
    write(store_ / "web" / "Cookies", "web sign-in");
    write(store_ / "web" / "cache" / "entry", "x");
    write(store_ / "web" / std::string(browser_profile_lock_name), "");
    write(store_ / "pages" / layer_id / "Cookies", "layer sign-in");

    // A solo pool's web store is its own: the earlier store waits for the shared pool.
    {
        auto solo = open_pool_profile(store_, "pool-web-solo1");
        ASSERT_TRUE(solo) << solo.error();
        EXPECT_TRUE(fs::exists(store_ / "web" / "Cookies"));
    }
    // Another studio of the earlier layout still runs on it: nothing moves, the pool keeps nothing.
    hold_elsewhere(store_ / "web");
    EXPECT_EQ(open_pool_profile(store_, "pool-web").error(), store_held_elsewhere_text);
    EXPECT_TRUE(fs::exists(store_ / "web" / "Cookies"));
    ::close(others_.back());
    others_.pop_back();

    const fs::path web_pool = store_ / "pool-web";
    {
        auto profile = open_pool_profile(store_, "pool-web");
        ASSERT_TRUE(profile) << profile.error();
        const PageStoreSwitches web = switches(web_pool, false);
        ASSERT_TRUE(web.folder);
        EXPECT_EQ(*web.folder, web_pool / "profile.0");
        EXPECT_EQ(web.switches, std::vector<std::string>{"--store=" + (web_pool / "profile.0").string()});
        EXPECT_EQ(read(*web.folder / "Cookies"), "web sign-in");
        EXPECT_TRUE(fs::exists(*web.folder / "cache" / "entry"));
        EXPECT_FALSE(fs::exists(*web.folder / browser_profile_lock_name));
        EXPECT_FALSE(fs::exists(store_ / "web"));
    }
    const fs::path local_pool = store_ / "pool-local";
    {
        auto profile = open_pool_profile(store_, "pool-local");
        ASSERT_TRUE(profile) << profile.error();
        const PageStoreSwitches local = switches(local_pool, true);
        ASSERT_TRUE(local.folder);
        EXPECT_EQ(*local.folder, local_pool / ("layer-" + std::string(layer_id) + ".0"));
        EXPECT_EQ(read(*local.folder / "Cookies"), "layer sign-in");
        EXPECT_TRUE(fs::is_directory(local_pool / "layers" / layer_id));
        EXPECT_FALSE(fs::exists(store_ / "pages" / layer_id));
    }
    // Opened again, the pools keep what was moved and move nothing new.
    write(store_ / "web" / "Cookies", "a later earlier-layout store");
    {
        auto profile = open_pool_profile(store_, "pool-web");
        ASSERT_TRUE(profile) << profile.error();
        EXPECT_EQ(read(web_pool / "profile.0" / "Cookies"), "web sign-in");
    }
    EXPECT_TRUE(said_.empty());
}

TEST_F(StoreLayout, APagesSwitchesFollowItsStoreAndItsPool) {
    EXPECT_EQ(page_store_switches(store_ / "pool-web", std::nullopt, false, "P", {}).switches,
              std::vector<std::string>{"--private"});
    EXPECT_TRUE(page_store_switches(std::nullopt, std::string(layer_id), false, "P", {}).switches.empty());

    // A local file's store that lives in "pool-local" comes to the solo pool that runs its page
    // now, when no pool of this studio holds "pool-local".
    const fs::path shared = store_ / "pool-local";
    const std::string layer = "layer-" + std::string(layer_id);
    write(shared / "layers" / layer_id / "current", "3");
    write(shared / (layer + ".3") / "Cookies", "signed in");
    const fs::path solo = store_ / "pool-local-solo2";
    auto held_solo = open_pool_profile(store_, "pool-local-solo2");
    ASSERT_TRUE(held_solo) << held_solo.error();
    {
        auto shared_held = open_pool_profile(store_, "pool-local");
        ASSERT_TRUE(shared_held) << shared_held.error();
        const PageStoreSwitches fresh = switches(solo, true);
        ASSERT_TRUE(fresh.folder);
        EXPECT_EQ(*fresh.folder, solo / (layer + ".0")) << "a new store while the other pool runs";
        ASSERT_EQ(said_.size(), 1u);
        EXPECT_EQ(said_[0], "web page: its saved logins are in another of this Studio's browser engines (" +
                                shared.string() + "); starting a new store");
    }
    fs::remove_all(solo / "layers");
    fs::remove_all(solo / (layer + ".0"));
    const PageStoreSwitches moved = switches(solo, true);
    ASSERT_TRUE(moved.folder);
    EXPECT_EQ(*moved.folder, solo / (layer + ".3"));
    EXPECT_EQ(read(*moved.folder / "Cookies"), "signed in");
    EXPECT_FALSE(fs::exists(shared / "layers" / layer_id));
    EXPECT_FALSE(fs::exists(shared / (layer + ".3")));

    // A store that can't be made leaves the page private, said with its label.
    write(solo / "profile", "a file where the store folder goes");
    EXPECT_EQ(switches(solo, false).switches, std::vector<std::string>{"--private"});
    ASSERT_EQ(said_.size(), 2u);
    EXPECT_TRUE(said_[1].starts_with("web page \"Overlay\": keeps no logins this time (can't make ")) << said_[1];
}

TEST_F(StoreLayout, ClearingEmptiesIdlePoolsAndMovesRunningOnesOn) {
    const fs::path running = store_ / "pool-web";
    const fs::path idle = store_ / "pool-web-solo1";
    const fs::path other_studio = store_ / "pool-web-solo2";
    for (const fs::path& pool : {running, idle, other_studio}) {
        write(pool / "profile" / "current", "1");
        write(pool / "profile.1" / "Cookies", "signed in");
    }
    write(store_ / "web" / "Cookies", "earlier layout");
    hold_elsewhere(other_studio);
    auto profile = open_pool_profile(store_, "pool-web");
    ASSERT_TRUE(profile) << profile.error();

    const uint64_t before = read_saved_logins_generation();
    uint64_t seen = before;
    EXPECT_FALSE(saved_logins_changed(seen));
    EXPECT_FALSE(forget_saved_logins(store_, layer_id, false)) << "another studio's pool is left";
    EXPECT_EQ(read_saved_logins_generation(), before + 1);
    EXPECT_TRUE(saved_logins_changed(seen));
    EXPECT_EQ(seen, before + 1);

    EXPECT_EQ(read(running / "profile" / "current"), "2");
    EXPECT_TRUE(fs::exists(running / "profile.1" / "Cookies")) << "nothing deleted under running pages";
    const PageStoreSwitches next = switches(running, false);
    ASSERT_TRUE(next.folder);
    EXPECT_EQ(*next.folder, running / "profile.2");
    EXPECT_FALSE(fs::exists(idle / "profile.1"));
    EXPECT_FALSE(fs::exists(idle / "profile"));
    EXPECT_TRUE(fs::exists(other_studio / "profile.1" / "Cookies"));
    EXPECT_FALSE(fs::exists(store_ / "web" / "Cookies"));

    ::close(others_.back());
    others_.pop_back();
    EXPECT_TRUE(forget_saved_logins(store_, layer_id, false));
    EXPECT_FALSE(fs::exists(other_studio / "profile.1"));
    EXPECT_EQ(read(running / "profile" / "current"), "3");
    // Only a source's id names a store.
    EXPECT_FALSE(forget_saved_logins(store_, "../pool-web", false));
    EXPECT_EQ(read(running / "profile" / "current"), "3");
}

}  // namespace
}  // namespace tandra
