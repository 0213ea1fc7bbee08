#pragma once
// How browser pages' stores lie in the store folder. Pages run in pools, one helper each: the
// web pages' pool and the local files' pool ("pool-web", "pool-local"), and solo pools of one
// page ("pool-web-solo<k>", "pool-local-solo<k>"). A running pool holds its pool folder (its lock
// file under flock(2), and the folder in this studio's table of holds) and uses it as its
// helper's cache folder. Inside, the web pages share the store "profile" and each local file's
// page keeps one under "layers/<name>"; a store's data lives in a numbered generation folder
// ("profile.<n>", "layer-<name>.<n>"), the number in the store folder's "current" file. Clearing
// a store a running pool uses only raises that number (its pages move to a new, empty folder);
// the old folders go when the pool folder is next opened.
//
// Stores of the earlier layout ("web" for the web pages, "pages/<id>" for a local file's page,
// each a folder the engine used as it stands) are moved into their pool's generation folder once,
// the first time their pool or page needs them, under both folders' locks; one another studio
// still holds is left where it is, and its page keeps nothing this time.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/browser_profiles/profile_lock.h"

namespace tandra {

inline constexpr std::string_view store_held_elsewhere_text =
    "another Tandra Studio has the saved logins open";

// "pool-web" or "pool-local", and "-solo<k>" for a solo pool (k not 0).
std::string pool_profile_name(bool local, uint64_t solo);

// A store name made safe for a folder name, byte by byte: "-", digits and ASCII letters stay,
// every other byte becomes "_" and two lower-case hex digits; an empty name becomes "_".
std::string sanitize_store_name(std::string_view name);

// The number in <store folder>/current: decimal, white space around it, one leading "+"
// allowed; 0 for a missing file, anything else in it, or an overflow.
uint64_t read_current_number(const std::filesystem::path& store_folder);

// The folder's directories (a link to one counts) named "<prefix>.<number>", in listing order;
// nothing for a folder that can't be read.
std::vector<std::pair<uint64_t, std::filesystem::path>> list_generations(
    const std::filesystem::path& folder, std::string_view prefix);

// A pool folder open for a running pool, held as long as this lives.
struct WebProfile {
    std::filesystem::path folder;
    ProfileLock lock;
};

// Makes and locks <store>/<name> without waiting, moves the earlier layout's shared web store
// into "pool-web", and removes the generations that aren't current. Fails with
// `store_held_elsewhere_text` while another studio holds the folder (or the earlier store it
// would move), else with the reason.
std::expected<WebProfile, std::string> open_pool_profile(const std::filesystem::path& store,
                                                         std::string_view name);

// A page's store switches for its pool's helper, and the generation folder they name.
struct PageStoreSwitches {
    std::vector<std::string> switches;
    std::optional<std::filesystem::path> folder;
};

// No store: "--private". No pool folder: nothing (the helper keeps nothing either). Otherwise
// "--store=<generation folder>", made when missing; a local file's store found only in another
// pool folder (or in the earlier layout) is moved here first. A store that can't be made
// leaves the page "--private", said through `log` with its label. Called with the pool's lock
// held, so one pool's pages work theirs out one at a time.
PageStoreSwitches page_store_switches(const std::optional<std::filesystem::path>& pool,
                                      const std::optional<std::string>& store, bool local,
                                      std::string_view label,
                                      const std::function<void(const std::string&)>& log);

// Empties the store of that name in every pool folder under <store> and where the earlier
// layout kept it; a pool folder this studio's running pool holds only gets its number raised.
// True when every step succeeded; the process's count of clears grows either way.
bool forget_saved_logins(const std::filesystem::path& store, std::string_view name, bool local);

// The count of `forget_saved_logins` runs in this process. The second stores it in `seen` and
// says whether it differed.
uint64_t read_saved_logins_generation();
bool saved_logins_changed(uint64_t& seen);

}  // namespace tandra
