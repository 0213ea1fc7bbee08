#pragma once
// This studio's hold on a browser profile folder while a page or a helper uses it: the folder's
// lock file open under an exclusive flock(2), which keeps other studios (and the clearing of the
// profile) away, and the folder in the process's table of held profiles, guarded by the lock
// "held". Letting the hold go takes the folder out of the table first, then closes the lock
// file.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tandra {

inline constexpr std::string_view profile_held_here_text =
    "this Studio is already using that browser profile";
inline constexpr std::string_view profile_held_elsewhere_text =
    "another Studio is using that browser profile";

class ProfileLock {
  public:
    // Opens (making it when needed) the folder's lock file and locks it without waiting. Fails
    // with one of the texts above, or with the reason the lock file can't be opened.
    static std::expected<ProfileLock, std::string> take(const std::filesystem::path& folder);

    ProfileLock(ProfileLock&& other) noexcept;
    ProfileLock& operator=(ProfileLock&& other) noexcept;
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    // The release: `release_profile_hold`, then the folder's text, then the lock file closed.
    ~ProfileLock();

    // Empty for a hold that was moved away.
    const std::string& folder() const { return folder_; }

  private:
    ProfileLock(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    void release();

    std::string folder_;
    int fd_ = -1;  // the lock file ".tandra-studio.lock"
};

// Takes the hold's folder out of the "held" table; nothing else.
void release_profile_hold(const ProfileLock& lock);
// Whether a hold of this process names the folder (its text as the hold was taken with).
bool browser_profile_held(std::string_view folder);

}  // namespace tandra
