#include "import-obs/collection_import_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <system_error>

#include "import-obs/collection_import.h"
#include "model/collection/collection_file_error.h"
#include "model/collection/collection_storage.h"

namespace tandra {
namespace {

std::string cant_read(const std::filesystem::path& path, std::string_view reason) {
    return fmt::format("can't read {}: {}", path.string(), reason);
}

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

}  // namespace

std::expected<std::string, std::string> read_obs_collection_file(
    const std::filesystem::path& path) {
    // Not blocking: a named pipe given as the file is refused below instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::unexpected(cant_read(path, errno_text(errno)));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::unexpected(cant_read(path, errno_text(errno)));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(cant_read(path, "not a file"));
    }
    const auto too_large = [&] {
        return std::unexpected(cant_read(
            path, fmt::format("larger than {} MiB, too large for a scene collection",
                              largest_obs_collection_file >> 20)));
    };
    if (static_cast<uintmax_t>(info.st_size) > largest_obs_collection_file) {
        return too_large();
    }
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(cant_read(path, errno_text(errno)));
        }
        if (got == 0) {
            break;
        }
        // A file that grows while it is read is held to the same bound.
        if (text.size() + static_cast<size_t>(got) > largest_obs_collection_file) {
            return too_large();
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

std::optional<std::string> locate_regular_file(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) {
        return std::nullopt;
    }
    return std::string(path);
}

std::expected<ObsImportDone, std::string> import_obs_collection_file(
    const std::filesystem::path& source, const std::filesystem::path& folder) {
    std::expected<std::string, std::string> text = read_obs_collection_file(source);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    ImportOptions options;
    options.locate_file = locate_regular_file;
    options.frame_rate = 60;
    std::expected<ImportedCollection, std::string> imported = import_obs_collection(*text, options);
    if (!imported) {
        return std::unexpected(std::move(imported.error()));
    }
    if (std::expected<void, CollectionFileError> written =
            write_collection(folder, imported->collection);
        !written) {
        return std::unexpected(collection_file_error_text(written.error()));
    }
    ObsImportDone done;
    done.name = imported->report.name;
    done.report = write_import_report(imported->report);
    done.attention = obs_attention(imported->report);
    done.summary = summarize_obs_import(done.attention);
    return done;
}

}  // namespace tandra
