#pragma once
// A wall's view of a folder listing: the files of one folder, kept up to date elsewhere and
// shared by every wall that shows the folder. Reading it takes the listing's own lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandra::render::clip_walls {

struct ListedFile {
    std::string path;
    // The modification time in 100-nanosecond units since 1601; none when the file has none.
    std::optional<uint64_t> modified_units;
};

struct ListingRead {
    std::optional<std::string> error;
    std::shared_ptr<const std::vector<ListedFile>> files;  // never null
    uint64_t generation = 0;
};

class FolderListing {
  public:
    virtual ~FolderListing() = default;
    virtual ListingRead read() const = 0;
};

}  // namespace tandra::render::clip_walls
