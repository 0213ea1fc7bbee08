#pragma once
// Why replacing the source a layer shows failed. Only the display text leaves the core, so the
// error has no JSON form.

#include <string>
#include <variant>

#include "base/uuid.h"

namespace tandra {

namespace replace_source_errors {

// The id names no item of any scene.
struct NoLayer {
    Uuid layer;
    friend bool operator==(const NoLayer&, const NoLayer&) = default;
};
// The id names a divider, which shows nothing.
struct Divider {
    friend bool operator==(const Divider&, const Divider&) = default;
};
// No source has the id given.
struct NoSource {
    Uuid source;
    friend bool operator==(const NoSource&, const NoSource&) = default;
};
struct AlreadyShown {
    friend bool operator==(const AlreadyShown&, const AlreadyShown&) = default;
};
// The source is an item of a Dynamic Source library.
struct LibraryItem {
    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};
// Shown unchanged: "not a new source", or the display text of the command error that refused
// the planned commands.
struct Refused {
    std::string message;
    friend bool operator==(const Refused&, const Refused&) = default;
};

}  // namespace replace_source_errors

struct ReplaceSourceError
    : std::variant<replace_source_errors::NoLayer, replace_source_errors::Divider,
                   replace_source_errors::NoSource, replace_source_errors::AlreadyShown,
                   replace_source_errors::LibraryItem, replace_source_errors::Refused> {
    using variant::variant;
};

std::string replace_source_error_text(const ReplaceSourceError& error);

}  // namespace tandra
