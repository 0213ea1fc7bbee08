#pragma once
// A folder of our own in the system's temporary folder, readable by this user only, removed with
// everything in it when its owner lets go. Links inside are removed, never followed.

#include <filesystem>
#include <optional>

namespace tandra::connect {

class PrivateFolder {
  public:
    PrivateFolder() = default;
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    // ".tmp" and random characters, mode 0700; none when the system refuses.
    static std::optional<PrivateFolder> make();

    // Empty for a folder moved away or never made.
    const std::filesystem::path& path() const { return path_; }

  private:
    explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}
    void remove();
    std::filesystem::path path_;
};

}  // namespace tandra::connect
