#include "model/collection_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#include "base/base.h"
#include "model/collection_file.h"

namespace tandra {
namespace fs = std::filesystem;
using namespace collection_file_errors;

namespace {

// A write that accepted no bytes has no system error of its own.
class StorageCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "collection storage"; }
    std::string message(int) const override { return "failed to write whole buffer"; }
};
const std::error_category& storage_category() {
    static const StorageCategory category;
    return category;
}

std::unexpected<CollectionFileError> io_error(std::error_code error) {
    return std::unexpected(CollectionFileError{Io{error}});
}
std::unexpected<CollectionFileError> errno_error() {
    return io_error(std::error_code(errno, std::generic_category()));
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

int64_t unix_seconds_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::max<int64_t>(0, std::chrono::floor<std::chrono::seconds>(since).count());
}

// Writes all of `text` to `path`, creating or truncating it; flushes it to the disk first when
// asked.
std::expected<void, CollectionFileError> write_file(const fs::path& path, std::string_view text,
                                                    bool flush) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno_error();
    }
    auto fail = [fd](std::error_code error) {
        ::close(fd);
        return io_error(error);
    };
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return fail(std::error_code(errno, std::generic_category()));
        }
        if (written == 0) {
            return fail(std::error_code(1, storage_category()));
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    if (flush && ::fsync(fd) != 0) {
        return fail(std::error_code(errno, std::generic_category()));
    }
    if (::close(fd) != 0) {
        return errno_error();
    }
    return {};
}

std::expected<std::string, CollectionFileError> collection_text(const ModelState& state) {
    auto text = serialize_collection(state);
    if (!text) {
        return std::unexpected(CollectionFileError{Invalid{text.error().message}});
    }
    return *std::move(text);
}

bool exists_here(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::expected<std::string, CollectionFileError> read_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno_error();
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const std::error_code error(errno, std::generic_category());
            ::close(fd);
            return io_error(error);
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::expected<ModelState, CollectionFileError> read_collection(const fs::path& path) {
    auto bytes = read_file(path);
    if (!bytes) {
        return std::unexpected(std::move(bytes).error());
    }
    return parse_collection(*bytes);
}

// The part after the last "."; a name whose only "." is its first character has none.
bool has_json_extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    return name.substr(dot + 1) == "json";
}

}  // namespace

std::expected<void, CollectionFileError> write_collection(const fs::path& folder,
                                                          const ModelState& state) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return io_error(error);
    }
    const fs::path main = folder / collection_file_name;
    const fs::path temporary = with_suffix(main, ".tmp");
    auto text = collection_text(state);
    if (!text) {
        return std::unexpected(std::move(text).error());
    }
    if (auto written = write_file(temporary, *text, true); !written) {
        return written;
    }
    if (exists_here(main)) {
        // The backup is a hard link made before the rename below, so it costs no copy and holds
        // exactly the previous file once the new one is in place.
        const fs::path backup = with_suffix(main, ".bak");
        const fs::path backup_temporary = with_suffix(main, ".bak.tmp");
        ::unlink(backup_temporary.c_str());
        if (::link(main.c_str(), backup_temporary.c_str()) != 0) {
            fs::copy_file(main, backup_temporary, fs::copy_options::overwrite_existing, error);
            if (error) {
                return io_error(error);
            }
        }
        if (::rename(backup_temporary.c_str(), backup.c_str()) != 0) {
            return errno_error();
        }
    }
    if (::rename(temporary.c_str(), main.c_str()) != 0) {
        return errno_error();
    }
    return {};
}

std::vector<fs::path> list_autosaves(const fs::path& autosave_folder) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::directory_iterator entries(autosave_folder, error);
    if (error) {
        return found;
    }
    for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
        if (error) {
            break;
        }
        const std::string name = it->path().filename().string();
        if (is_valid_utf8(name) && has_json_extension(name)) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::expected<fs::path, CollectionFileError> write_autosave(const fs::path& folder,
                                                            const ModelState& state) {
    const fs::path autosave_folder = folder / "autosave";
    std::error_code error;
    fs::create_directories(autosave_folder, error);
    if (error) {
        return io_error(error);
    }
    const fs::path path =
        autosave_folder / ("collection-" + std::to_string(unix_seconds_now()) + ".json");
    auto text = collection_text(state);
    if (!text) {
        return std::unexpected(std::move(text).error());
    }
    if (auto written = write_file(path, *text, false); !written) {
        return std::unexpected(std::move(written).error());
    }
    std::vector<fs::path> autosaves = list_autosaves(autosave_folder);
    for (size_t i = 0; i + autosaves_kept < autosaves.size(); ++i) {
        fs::remove(autosaves[i], error);  // a file that stays is pruned next time
    }
    return path;
}

std::expected<LoadedCollection, CollectionFileError> load_collection(const fs::path& folder) {
    const fs::path main = folder / collection_file_name;
    std::optional<CollectionFileError> main_error;
    std::optional<CorruptNote> note;
    if (exists_here(main)) {
        auto state = read_collection(main);
        if (state) {
            return LoadedCollection{*std::move(state), std::nullopt, std::nullopt};
        }
        if (std::holds_alternative<Newer>(state.error())) {
            return std::unexpected(std::move(state).error());  // never moved, never replaced
        }
        const fs::path aside =
            with_suffix(main, ".corrupt-" + std::to_string(unix_seconds_now()));
        note = CorruptNote{collection_file_error_text(state.error()), std::nullopt};
        if (::rename(main.c_str(), aside.c_str()) == 0) {
            note->moved_to = aside;
        }
        main_error = std::move(state).error();
    }
    const fs::path backup = with_suffix(main, ".bak");
    if (exists_here(backup)) {
        if (auto state = read_collection(backup)) {
            return LoadedCollection{*std::move(state), recovery_sources::Backup{}, std::move(note)};
        }
    }
    const std::vector<fs::path> autosaves = list_autosaves(folder / "autosave");
    for (auto it = autosaves.rbegin(); it != autosaves.rend(); ++it) {
        if (auto state = read_collection(*it)) {
            return LoadedCollection{*std::move(state), recovery_sources::Autosave{*it},
                                    std::move(note)};
        }
    }
    if (main_error) {
        return std::unexpected(std::move(*main_error));
    }
    return std::unexpected(CollectionFileError{NotFound{folder}});
}

std::expected<ModelState, CollectionFileError> load_collection_state(const fs::path& folder) {
    auto loaded = load_collection(folder);
    if (!loaded) {
        return std::unexpected(std::move(loaded).error());
    }
    return std::move(loaded->state);
}

}  // namespace tandra
