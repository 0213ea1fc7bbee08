#pragma once
// Where browser sources keep their browser profiles (logins, cookies, site data), and clearing
// one. A page of a local file keeps a profile of its own, named by its source's id; every web
// page shares one profile, so clearing that signs all of them out. A studio holding a profile
// open keeps an exclusive flock(2) on the profile's lock file; clearing takes the same lock
// without waiting and leaves the profile alone when it cannot. A profile this studio's own
// pages hold is marked instead, and emptied when its hold is next taken, before any page uses
// it (never under a running browser).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tandra {

inline constexpr std::string_view browser_profile_lock_name = ".tandra-studio.lock";
// The mark of a clear asked for while this studio held the profile.
inline constexpr std::string_view browser_profile_clear_mark = ".tandra-clear-pending";

// <data folder>/browser-profiles
std::filesystem::path browser_profiles_root(const std::filesystem::path& data_folder);

// <root>/pages/<id> for a local file's page, <root>/web for web pages; nothing when the name is
// not a source id (only an id's canonical text ever names a folder here).
std::optional<std::filesystem::path> browser_profile_folder(const std::filesystem::path& root,
                                                            std::string_view profile_name,
                                                            bool local_file);

// Removes everything the profile kept but its lock file. 1 when it is gone (also when nothing
// was stored) or, held by this studio, marked to go at its next hold; 0 when the name is no
// source id, another studio holds the profile, its folder is a link, or something in it could
// not be removed.
int32_t clear_browser_profile(const std::filesystem::path& root, std::string_view profile_name,
                              bool local_file);

// How many clears have marked a profile this studio holds, since the studio started: the
// number a mark holds is the count at its clear, so the pages of a profile marked again can
// tell a new clear from one they have acted on.
uint64_t browser_profile_marks();
// The number in the profile folder's clear mark; nothing without a mark or a number in it.
std::optional<uint64_t> browser_profile_mark_number(const std::filesystem::path& folder);

// Everything in the folder but its lock file; whether all of it went.
bool empty_browser_profile_folder(const std::filesystem::path& folder);

}  // namespace tandra
