#pragma once
// A new folder for a rig's files, made from a pattern ending in "XXXXXX"; a folder that cannot
// be made fails the test with the reason, rather than leaving the rig a null path to write into.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <filesystem>
#include <string>

namespace tandra::testing {

// The folder made, or why it could not be.
inline std::expected<std::filesystem::path, std::string> made_folder(const std::string& pattern) {
    // mkdtemp fills in the template even when it fails: the error names the pattern as given.
    std::string name = pattern;
    if (::mkdtemp(name.data()) == nullptr) {
        const int failed = errno;
        return std::unexpected("can't make a folder from " + pattern + ": " +
                               std::strerror(failed));
    }
    return std::filesystem::path(name);
}

// For a rig's member: a folder that cannot be made ends the test program with the reason, as
// nothing the rig does after could mean anything.
inline std::filesystem::path scratch_folder(const std::string& name) {
    std::expected<std::filesystem::path, std::string> made =
        made_folder((std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string());
    if (!made) {
        ADD_FAILURE() << made.error();
        std::abort();
    }
    return *made;
}

}  // namespace tandra::testing
