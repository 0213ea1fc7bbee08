#include "connect/private_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <utility>

namespace tandra::connect {

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

PrivateFolder::~PrivateFolder() { remove(); }

std::optional<PrivateFolder> PrivateFolder::make() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::nullopt;
    }
    std::string pattern = (base / ".tmpXXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return PrivateFolder(std::filesystem::path(pattern));
}

void PrivateFolder::remove() {
    if (!path_.empty()) {
        // remove_all removes a link itself, not what it points at; failures are ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }
}

}  // namespace tandra::connect
