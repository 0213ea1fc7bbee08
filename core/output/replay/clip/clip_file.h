#pragma once
// The file a clip is written to before it is moved to its destination: hidden, beside the
// destination, named "." + the destination's file name (or "replay.mp4" when it has none that is
// UTF-8) + "." + a unique part + ".part", and made only when no file of that name exists, so two
// clips written at once never share a file. Once written it takes the first free name made of the
// destination ("clip.mp4", "clip (2).mp4"...), never replacing a file. Dropped before it was
// moved, it is removed.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tandra::output {

// The name before its unique part is added: ".clip.mp4" for clip.mp4.
std::string clip_file_stem(const std::filesystem::path& destination);

class ClipFile {
  public:
    // The operating system's text when no file can be made there.
    static std::expected<ClipFile, std::string> create_beside(
        const std::filesystem::path& destination);
    ClipFile(ClipFile&& other) noexcept;
    ClipFile& operator=(ClipFile&&) = delete;
    ~ClipFile();

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    // Flushes the file to disk, closes it, moves it to the first free name made of the destination
    // and flushes the folder: the name it took; on a failure the file is removed and the
    // operating system's text returned.
    std::expected<std::filesystem::path, std::string> move_to_free_name(
        const std::filesystem::path& destination);

  private:
    ClipFile(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}
    void discard();

    int descriptor_ = -1;
    std::filesystem::path path_;  // empty once moved or removed
};

}  // namespace tandra::output
