#pragma once
// The orders the package code puts its lists in before it walks, writes, installs or shows them,
// and the small rules it picks a folder's files and a JSON list's names by. Each order tells
// whether one element comes before another; the caller sorts with std::stable_sort, so elements
// of equal keys keep the order they were collected in.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra::bundle {

// Major, minor, patch of a version text cut at its first "-" or "+"; a missing, empty,
// non-numeric or overflowing piece counts 0, later pieces are ignored.
std::array<uint64_t, 3> version_key(std::string_view text);

// Entries of one folder by their file name, byte by byte (case-sensitive: "B" before "a").
bool file_name_order(const std::filesystem::path& a, const std::filesystem::path& b);
// Files by their lower-cased file name; a path without a file name comes first.
bool folder_file_order(const std::filesystem::path& a, const std::filesystem::path& b);
bool version_order(std::string_view a, std::string_view b);
bool text_order(std::string_view a, std::string_view b);
// Component by component, "/" and "\" both separating: "a/b" before "a.txt", "a\b" equal to "a/b".
bool path_order(std::string_view a, std::string_view b);

// A file name's bytes as text, ill-formed sequences replaced by U+FFFD.
std::string valid_text(std::string_view bytes);

// An existing plain file (links followed) whose name does not begin with ".".
bool is_visible_plain_file(const std::filesystem::path& path);

// The text member "name" of an object, empty text included; otherwise nothing.
std::optional<std::string> json_object_name(const json::Value& value);

// An empty text counts as absent.
std::optional<std::string> non_empty_text(std::optional<std::string> text);

}  // namespace tandra::bundle
