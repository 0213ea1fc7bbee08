#pragma once
// The helper pool's records that carry a helper together with the browser profile it uses: the
// retirement job of a helper, run on a thread of its own ("tandra-web-quit"), and the shared
// record of one slot of the pool. Each releases its helper first, so the helper has quit before
// its profile's hold goes.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "web/browser_profiles/profile_lock.h"
#include "web/helper_pool/web_helper_process.h"

namespace tandra::web {

// A browser profile a helper uses: its name and this studio's hold on its folder. The name goes
// first, then the hold.
struct ProfileInUse {
    ProfileInUse(std::string name, ProfileLock lock) : name(std::move(name)), lock(std::move(lock)) {}
    ProfileInUse(ProfileInUse&&) noexcept = default;
    ProfileInUse& operator=(ProfileInUse&&) noexcept = default;
    ~ProfileInUse();

    std::string name;
    std::optional<ProfileLock> lock;
};

inline constexpr int retirement_delete_tries = 10;
inline constexpr std::chrono::milliseconds retirement_delete_pause{200};

// A helper to retire: the helper, the profile it used and a folder to delete after it (a
// private page's profile). A job let go without being run releases the helper, then the
// profile, then the folder's path, and deletes nothing.
struct HelperRetirement {
    HelperRetirement() = default;
    HelperRetirement(HelperRetirement&&) noexcept = default;
    HelperRetirement& operator=(HelperRetirement&&) noexcept = default;
    ~HelperRetirement();

    WebHelperProcess helper;
    std::optional<ProfileInUse> profile;
    std::optional<std::filesystem::path> folder;
};

// The retirement on the caller's thread: the helper released (so it is asked to quit first),
// then the profile, then the folder deleted with everything in it, tried up to 10 times 200 ms
// apart and stopping once it is gone; failures are dropped.
void run_helper_retirement(HelperRetirement job);

// Runs the job on a thread "tandra-web-quit" of its own that nobody waits for. False when the
// thread can't start: the job is then let go unrun.
bool start_helper_retirement(HelperRetirement job);

// The shared record of one slot of the helper pool; its release (when the pool has dropped the
// slot and the last reference goes) lets the helper go first, then the two texts in order,
// then the profile in use.
struct HelperSlot {
    HelperSlot() = default;
    HelperSlot(const HelperSlot&) = delete;
    HelperSlot& operator=(const HelperSlot&) = delete;
    ~HelperSlot();

    uint64_t generation = 0;
    uint32_t pages = 0;
    bool private_pages = false;
    std::optional<WebHelperProcess> helper;
    std::optional<std::string> label;
    std::optional<std::string> store_folder;
    std::optional<ProfileInUse> profile;
};

}  // namespace tandra::web
