#include "import-meld/session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "import-meld/session_import.h"
#include "model/collection/collection_file_error.h"
#include "model/collection/collection_storage.h"

namespace tandra::meld {

std::expected<std::string, std::string> read_session_file(const std::filesystem::path& path) {
    const auto failed = [&](std::string_view why) {
        return std::unexpected("can't read " + path.string() + ": " + std::string(why));
    };
    // Opened without waiting, so a pipe named by the path is refused instead of blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failed(std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return failed("it isn't a regular file");
    }
    if (uintmax_t(info.st_size) > largest_session_file) {
        return failed("it's larger than 64 MiB");
    }
    std::string text;
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        // A file that grows while it is read is held to the same bound.
        if (text.size() + size_t(got) > largest_session_file) {
            return failed("it's larger than 64 MiB");
        }
        text.append(buffer, size_t(got));
    }
    return text;
}

std::optional<std::string> regular_file_at(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) {
        return std::nullopt;
    }
    return std::string(path);
}

std::string session_name_of(const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    if (file.empty() || file == "." || file == "..") {
        return "Meld session";
    }
    const size_t dot = file.rfind('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    return name.empty() ? std::string("Meld session") : name;
}

std::expected<MeldImportDone, std::string> import_meld_session_file(
    const std::filesystem::path& source, const std::filesystem::path& folder) {
    std::expected<std::string, std::string> text = read_session_file(source);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    MeldImportOptions options;
    options.name = session_name_of(source);
    options.fps = 60;
    options.file_check = regular_file_at;
    std::expected<ImportedMeldSession, std::string> imported = import_meld_session(*text, options);
    if (!imported) {
        return std::unexpected(std::move(imported.error()));
    }
    if (std::expected<void, CollectionFileError> written =
            write_collection(folder, imported->collection);
        !written) {
        return std::unexpected(collection_file_error_text(written.error()));
    }
    MeldImportDone done;
    done.name = imported->report.name;
    done.report = meld_import_report_text(imported->report);
    done.attention = meld_attention_counts(imported->report);
    done.summary = meld_import_summary(done.attention);
    return done;
}

}  // namespace tandra::meld
