#pragma once
// Why opening, reading or writing the collection file failed. Only the display text leaves the
// core, so the error has no JSON form.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

namespace tandra {

namespace collection_file_errors {

// Reading or writing the file failed in the operating system.
struct Io {
    std::error_code error;
    friend bool operator==(const Io&, const Io&) = default;
};
// The file is not JSON or does not read as a collection; the reader's message.
struct Invalid {
    std::string reason;
    friend bool operator==(const Invalid&, const Invalid&) = default;
};
// The file's schema version is newer than any this system reads; the file is left untouched.
struct Newer {
    uint32_t schema_version = 0;
    friend bool operator==(const Newer&, const Newer&) = default;
};
// The place to open from holds no collection.
struct NotFound {
    std::filesystem::path place;
    friend bool operator==(const NotFound&, const NotFound&) = default;
};

}  // namespace collection_file_errors

struct CollectionFileError
    : std::variant<collection_file_errors::Io, collection_file_errors::Invalid,
                   collection_file_errors::Newer, collection_file_errors::NotFound> {
    using variant::variant;
};

// "i/o: " and the system's description, "not a valid collection: " and the reason, the refusal
// of a newer schema, or "no collection found in " and the path (bytes that are not UTF-8 shown
// as U+FFFD).
std::string collection_file_error_text(const CollectionFileError& error);

}  // namespace tandra
