#include "model/collection/collection_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#include "base/error.h"
#include "model/collection/collection_file.h"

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

std::unexpected<CollectionFileError> errno_error(int error) {
    return io_error(std::error_code(error, std::generic_category()));
}

// Writes all of `text` to `path`, creating or truncating it; flushes it to the disk first when
// asked.
std::expected<void, CollectionFileError> write_file(const fs::path& path, std::string_view text,
                                                    bool flush, const StorageCalls& calls) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno_error();
    }
    auto fail = [fd](std::error_code error) {
        ::close(fd);
        return io_error(error);
    };
    while (!text.empty()) {
        const ssize_t written = calls.write(fd, text.data(), text.size());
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
    if (flush && calls.fsync(fd) != 0) {
        return fail(std::error_code(errno, std::generic_category()));
    }
    if (::close(fd) != 0) {
        return errno_error();
    }
    return {};
}

// Makes the renames inside `folder` durable: without it a crash may bring back the old names.
std::expected<void, CollectionFileError> sync_folder(const fs::path& folder,
                                                     const StorageCalls& calls) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno_error();
    }
    const int synced = calls.fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) {
        return errno_error(error);
    }
    return {};
}

// The number of an autosave's name "collection-<digits>.json"; none for any other name.
std::optional<std::string_view> autosave_number(std::string_view name) {
    constexpr std::string_view prefix = "collection-";
    constexpr std::string_view suffix = ".json";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return std::nullopt;
    }
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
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

std::expected<ModelState, CollectionFileError> read_collection(
    const fs::path& path, std::vector<std::string>* repairs = nullptr) {
    auto bytes = read_file(path);
    if (!bytes) {
        return std::unexpected(std::move(bytes).error());
    }
    return parse_collection(*bytes, repairs);
}

// The newest "collection.json.corrupt-<seconds>" of the folder: a damaged main file moved
// aside by an earlier open.
std::optional<fs::path> newest_moved_aside(const fs::path& folder) {
    const std::string prefix = std::string(collection_file_name) + ".corrupt-";
    std::optional<fs::path> newest;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.starts_with(prefix) && (!newest || newest->filename().native() < name)) {
            newest = it->path();
        }
    }
    return newest;
}

}  // namespace

const StorageCalls& system_storage_calls() {
    static const StorageCalls calls{::write, ::fsync, ::rename, ::link};
    return calls;
}

std::expected<void, CollectionFileError> write_collection(const fs::path& folder,
                                                          const ModelState& state,
                                                          const StorageCalls& calls) {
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
    // A text that would not open again must never take the place of one that does.
    if (auto back = parse_collection(*text); !back) {
        const Invalid* invalid = std::get_if<Invalid>(&back.error());
        return std::unexpected(CollectionFileError{
            Invalid{"it would not read back: " +
                    (invalid != nullptr ? invalid->reason : collection_file_error_text(back.error()))}});
    }
    TRY(write_file(temporary, *text, true, calls));
    if (exists_here(main)) {
        // The backup is a hard link made before the rename below, so it costs no copy and holds
        // exactly the previous file once the new one is in place.
        const fs::path backup = with_suffix(main, ".bak");
        const fs::path backup_temporary = with_suffix(main, ".bak.tmp");
        ::unlink(backup_temporary.c_str());
        if (calls.link(main.c_str(), backup_temporary.c_str()) != 0) {
            auto previous = read_file(main);
            if (!previous) {
                return std::unexpected(std::move(previous).error());
            }
            TRY(write_file(backup_temporary, *previous, true, calls));
        }
        if (calls.rename(backup_temporary.c_str(), backup.c_str()) != 0) {
            return errno_error();
        }
        TRY(sync_folder(folder, calls));
    }
    if (calls.rename(temporary.c_str(), main.c_str()) != 0) {
        return errno_error();
    }
    return sync_folder(folder, calls);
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
        if (autosave_number(it->path().filename().native())) {
            found.push_back(it->path());
        }
    }
    // By number, then by name: "collection-9.json" is older than "collection-10.json".
    std::ranges::sort(found, [](const fs::path& a, const fs::path& b) {
        const fs::path a_name = a.filename();
        const fs::path b_name = b.filename();
        const std::string_view x = *autosave_number(a_name.native());
        const std::string_view y = *autosave_number(b_name.native());
        if (x.size() != y.size()) {
            return x.size() < y.size();
        }
        if (x != y) {
            return x < y;
        }
        return a_name < b_name;
    });
    return found;
}

std::expected<fs::path, CollectionFileError> write_autosave(const fs::path& folder,
                                                            const ModelState& state,
                                                            std::vector<fs::path>& written_here) {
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
    TRY(write_file(path, *text, false, system_storage_calls()));
    // Only this session's own copies are pruned: older ones may be all that is left of a
    // collection whose main file was lost.
    if (std::ranges::find(written_here, path) == written_here.end()) {
        written_here.push_back(path);
    }
    while (written_here.size() > autosaves_kept) {
        fs::remove(written_here.front(), error);  // one that stays is left alone from now on
        written_here.erase(written_here.begin());
    }
    return path;
}

std::expected<LoadedCollection, CollectionFileError> load_collection(const fs::path& folder) {
    const fs::path main = folder / collection_file_name;
    std::optional<CollectionFileError> main_error;
    std::optional<CorruptNote> note;
    if (exists_here(main)) {
        // A file that can't be read (permissions, a failing disk) is not damaged: it stays
        // where it is and the load fails with the reason.
        auto bytes = read_file(main);
        if (!bytes) {
            return std::unexpected(std::move(bytes).error());
        }
        std::vector<std::string> repairs;
        auto state = parse_collection(*bytes, &repairs);
        if (state) {
            return LoadedCollection{*std::move(state), std::nullopt, std::nullopt,
                                    std::move(repairs)};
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
    // Without a main file, the first failure met below is what the folder reports: a folder
    // holding a backup or autosaves is never "no collection", or a new one would be saved over.
    std::optional<CollectionFileError> first_failure;
    const fs::path backup = with_suffix(main, ".bak");
    if (exists_here(backup)) {
        std::vector<std::string> repairs;
        auto state = read_collection(backup, &repairs);
        if (state) {
            return LoadedCollection{*std::move(state), recovery_sources::Backup{}, std::move(note),
                                    std::move(repairs)};
        }
        first_failure = std::move(state).error();
    }
    const std::vector<fs::path> autosaves = list_autosaves(folder / "autosave");
    for (auto it = autosaves.rbegin(); it != autosaves.rend(); ++it) {
        std::vector<std::string> repairs;
        auto state = read_collection(*it, &repairs);
        if (state) {
            return LoadedCollection{*std::move(state), recovery_sources::Autosave{*it},
                                    std::move(note), std::move(repairs)};
        }
        if (!first_failure) {
            first_failure = std::move(state).error();
        }
    }
    if (main_error) {
        return std::unexpected(std::move(*main_error));
    }
    if (first_failure) {
        return std::unexpected(std::move(*first_failure));
    }
    if (std::optional<fs::path> aside = newest_moved_aside(folder)) {
        auto state = read_collection(*aside);
        if (!state) {
            return std::unexpected(std::move(state).error());  // the failure that moved it
        }
        return std::unexpected(CollectionFileError{
            Invalid{"collection.json is missing; the folder still holds " +
                    aside->filename().string()}});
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
