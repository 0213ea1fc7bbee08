#include "web/browser_profiles/store_layout.h"

#include <atomic>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "answers/plain/browser_profile.h"
#include "web/browser_profiles/browser_profiles.h"

namespace tandra {
namespace fs = std::filesystem;
namespace {

std::atomic<uint64_t> saved_logins_clears{0};

// The earlier layout's folders: the web pages' shared store and a local file's page's own.
constexpr const char* earlier_web_store = "web";
constexpr const char* earlier_page_stores = "pages";

bool is_layout_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A generation number's text: white space around it, one leading "+", decimal digits; none for
// anything else or an overflow.
std::optional<uint64_t> parse_number(std::string_view text) {
    while (!text.empty() && is_layout_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_layout_space(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A folder as it is, not a link to one: a store to move or empty must lie where it is named.
bool is_real_folder(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::vector<fs::path> folder_entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path());
    }
    return entries;
}

std::string lock_failure_text(const std::string& error) {
    return error == profile_held_elsewhere_text ? std::string(store_held_elsewhere_text) : error;
}

// Moves a store of the earlier layout to be the generation folder `to`, under the earlier
// folder's lock (a clear asked for there while a studio held it is done first); its lock file
// doesn't come along.
std::optional<std::string> move_earlier_store(const fs::path& from, const fs::path& to) {
    auto held = ProfileLock::take(from);
    if (!held) {
        return lock_failure_text(held.error());
    }
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::rename(from, to, ec);
    if (ec) {
        return "can't move its saved logins (" + ec.message() + ")";
    }
    fs::remove(to / browser_profile_lock_name, ec);
    return std::nullopt;
}

// Keeps a store's current generation folder and its "current" file, nothing else of it.
void drop_old_generations(const fs::path& pool, const fs::path& store_folder, const std::string& prefix) {
    const uint64_t current = read_current_number(store_folder);
    std::error_code ignored;
    for (const auto& [number, path] : list_generations(pool, prefix)) {
        if (number != current) {
            fs::remove_all(path, ignored);
        }
    }
    for (const fs::path& entry : folder_entries(store_folder)) {
        if (is_real_folder(entry)) {
            fs::remove_all(entry, ignored);
        }
    }
}

// A local file's store found in another pool folder (or in the earlier layout) moved into this
// one; the failure that leaves the page keeping nothing.
std::optional<std::string> bring_local_store(const fs::path& pool, const std::string& name,
                                             const std::string& prefix, const std::string& store,
                                             const std::function<void(const std::string&)>& log) {
    const fs::path stores = pool.parent_path();
    std::error_code ec;
    for (const fs::path& other : folder_entries(stores)) {
        if (other == pool || !is_folder(other / "layers" / name)) {
            continue;
        }
        if (browser_profile_held(other.string())) {
            log("web page: its saved logins are in another of this Studio's browser engines (" +
                other.string() + "); starting a new store");
            return std::nullopt;
        }
        auto held = ProfileLock::take(other);
        if (!held) {
            return lock_failure_text(held.error());
        }
        fs::create_directories(pool / "layers", ec);
        if (ec) {
            return ec.message();
        }
        for (const auto& [number, path] : list_generations(other, prefix)) {
            const fs::path to = pool / path.filename();
            std::error_code ignored;
            fs::remove_all(to, ignored);
            fs::rename(path, to, ec);
            if (ec) {
                return "can't move its saved logins (" + ec.message() + ")";
            }
        }
        fs::rename(other / "layers" / name, pool / "layers" / name, ec);
        if (ec) {
            return "can't move its saved logins (" + ec.message() + ")";
        }
        return std::nullopt;
    }
    const std::optional<std::string> id = browser_profile_name(store);
    if (!id) {
        return std::nullopt;
    }
    const fs::path earlier = stores / earlier_page_stores / *id;
    if (!is_real_folder(earlier)) {
        return std::nullopt;
    }
    const fs::path store_folder = pool / "layers" / name;
    fs::create_directories(store_folder, ec);
    if (ec) {
        return "can't make " + store_folder.string() + " (" + ec.message() + ")";
    }
    return move_earlier_store(earlier,
                              pool / (prefix + "." + std::to_string(read_current_number(store_folder))));
}

std::expected<fs::path, std::string> make_generation_folder(const fs::path& pool, const fs::path& store_folder,
                                                            const std::string& prefix) {
    std::error_code ec;
    fs::create_directories(store_folder, ec);
    if (ec) {
        return std::unexpected("can't make " + store_folder.string() + " (" + ec.message() + ")");
    }
    const fs::path generation = pool / (prefix + "." + std::to_string(read_current_number(store_folder)));
    fs::create_directories(generation, ec);
    if (ec) {
        return std::unexpected("can't make " + generation.string() + " (" + ec.message() + ")");
    }
    return generation;
}

}  // namespace

std::string pool_profile_name(bool local, uint64_t solo) {
    std::string name = local ? "pool-local" : "pool-web";
    if (solo != 0) {
        name += "-solo" + std::to_string(solo);
    }
    return name;
}

std::string sanitize_store_name(std::string_view name) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string safe;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            safe += c;
        } else {
            safe += '_';
            safe += hex[byte >> 4];
            safe += hex[byte & 15];
        }
    }
    return safe.empty() ? std::string("_") : safe;
}

uint64_t read_current_number(const fs::path& store_folder) {
    std::ifstream file(store_folder / "current", std::ios::binary);
    if (!file) {
        return 0;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parse_number(text).value_or(0);
}

std::vector<std::pair<uint64_t, fs::path>> list_generations(const fs::path& folder, std::string_view prefix) {
    std::vector<std::pair<uint64_t, fs::path>> found;
    for (const fs::path& entry : folder_entries(folder)) {
        const std::string name = entry.filename().string();
        if (name.size() <= prefix.size() + 1 || !name.starts_with(prefix) || name[prefix.size()] != '.') {
            continue;
        }
        const std::optional<uint64_t> number = parse_number(std::string_view(name).substr(prefix.size() + 1));
        if (number && is_folder(entry)) {
            found.emplace_back(*number, entry);
        }
    }
    return found;
}

std::expected<WebProfile, std::string> open_pool_profile(const fs::path& store, std::string_view name) {
    const fs::path folder = store / std::string(name);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return std::unexpected("can't make " + folder.string() + " (" + ec.message() + ")");
    }
    auto lock = ProfileLock::take(folder);
    if (!lock) {
        return std::unexpected(lock_failure_text(lock.error()));
    }
    WebProfile profile{folder, std::move(*lock)};
    // The web pages' store of the earlier layout becomes the shared pool's, once.
    const fs::path shared = folder / "profile";
    if (name == pool_profile_name(false, 0) && !entry_exists(shared) && is_real_folder(store / earlier_web_store)) {
        const fs::path generation = folder / ("profile." + std::to_string(read_current_number(shared)));
        if (std::optional<std::string> failed = move_earlier_store(store / earlier_web_store, generation)) {
            return std::unexpected(*failed);
        }
        fs::create_directories(shared, ec);
    }
    drop_old_generations(folder, shared, "profile");
    for (const fs::path& layer : folder_entries(folder / "layers")) {
        drop_old_generations(folder, layer, "layer-" + layer.filename().string());
    }
    return profile;
}

PageStoreSwitches page_store_switches(const std::optional<fs::path>& pool, const std::optional<std::string>& store,
                                      bool local, std::string_view label,
                                      const std::function<void(const std::string&)>& log) {
    if (!store) {
        return {{"--private"}, std::nullopt};
    }
    if (!pool) {
        return {};
    }
    std::string prefix = "profile";
    fs::path store_folder = *pool / "profile";
    std::optional<std::string> failure;
    if (local) {
        const std::string name = sanitize_store_name(*store);
        prefix = "layer-" + name;
        store_folder = *pool / "layers" / name;
        if (!entry_exists(store_folder)) {
            failure = bring_local_store(*pool, name, prefix, *store, log);
        }
    }
    if (!failure) {
        auto generation = make_generation_folder(*pool, store_folder, prefix);
        if (generation) {
            return {{"--store=" + generation->string()}, *generation};
        }
        failure = generation.error();
    }
    log("web page \"" + std::string(label) + "\": keeps no logins this time (" + *failure + ")");
    return {{"--private"}, std::nullopt};
}

bool forget_saved_logins(const fs::path& store, std::string_view name, bool local) {
    // Only a source's id names a store: no other text can reach another store's folder.
    const std::optional<std::string> id = browser_profile_name(name);
    if (!id) {
        return false;
    }
    const std::string safe = sanitize_store_name(*id);
    const fs::path relative = local ? fs::path("layers") / safe : fs::path("profile");
    const std::string prefix = local ? "layer-" + safe : std::string("profile");
    bool failed = false;
    for (const fs::path& pool : folder_entries(store)) {
        if (!pool.filename().string().starts_with("pool-") || !is_folder(pool / relative)) {
            continue;
        }
        std::error_code ec;
        if (browser_profile_held(pool.string())) {
            // Its pages move to a new, empty generation; the old one goes at the next opening.
            const uint64_t next = read_current_number(pool / relative) + 1;
            std::ofstream current(pool / relative / "current", std::ios::binary | std::ios::trunc);
            current << next;
            current.close();
            failed = failed || !current;
            continue;
        }
        auto held = ProfileLock::take(pool);
        if (!held) {
            failed = true;
            continue;
        }
        for (const auto& [number, path] : list_generations(pool, prefix)) {
            fs::remove_all(path, ec);
            failed = failed || ec;
        }
        fs::remove_all(pool / relative, ec);
        failed = failed || ec;
    }
    // A store still where the earlier layout kept it is emptied there.
    failed = clear_browser_profile(store, *id, local) != 1 || failed;
    saved_logins_clears.fetch_add(1);
    return !failed;
}

uint64_t read_saved_logins_generation() {
    return saved_logins_clears.load();
}

bool saved_logins_changed(uint64_t& seen) {
    const uint64_t now = read_saved_logins_generation();
    return std::exchange(seen, now) != now;
}

}  // namespace tandra
