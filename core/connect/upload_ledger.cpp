#include "connect/upload_ledger.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::connect {
namespace {

constexpr std::string_view name_letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int temporary_name_tries = 65536;

std::string system_text(int code) { return std::error_code(code, std::system_category()).message(); }

// An error of the temporary file with the path it concerns, backslashes doubled.
Error at_path(std::string_view text, const std::filesystem::path& path) {
    std::string quoted;
    for (const char c : path.string()) {
        quoted += c;
        if (c == '\\') {
            quoted += c;
        }
    }
    return Error{fmt::format("{} at path \"{}\"", text, quoted)};
}

// ".tmp" and six characters drawn from the system's random generator; none without it.
std::optional<std::string> temporary_name() {
    unsigned char random[6] = {};
    if (RAND_bytes(random, sizeof random) != 1) {
        return std::nullopt;
    }
    std::string name = ".tmp";
    for (const unsigned char byte : random) {
        name += name_letters[byte % name_letters.size()];
    }
    return name;
}

Result<std::string> read_whole(const std::filesystem::path& file, bool& missing) {
    missing = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        return fail(system_text(errno));
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return fail(system_text(code));
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

Result<void> write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(system_text(errno));
        }
        if (n == 0) {
            return fail("failed to write whole buffer");
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

}  // namespace

std::filesystem::path unreadable_ledger_path(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    return aside.replace_extension("json.unreadable");
}

std::string ledger_document_text(const json::Object& entries) {
    json::Object document;
    document.emplace("entries", entries);
    document.emplace("version", 1);
    return json::to_pretty_text(json::Value(std::move(document)));
}

UploadLedger::UploadLedger(std::filesystem::path file) : file_(std::move(file)) {}

UploadLedger UploadLedger::in_memory() {
    UploadLedger ledger;
    ledger.memory_ = std::make_shared<Memory>();
    return ledger;
}

Result<json::Object> UploadLedger::load() const {
    if (memory_) {
        std::lock_guard hold(memory_->lock);
        return memory_->entries;
    }
    bool missing = false;
    Result<std::string> text = read_whole(file_, missing);
    if (!text) {
        if (missing) {
            return json::Object{};
        }
        return std::unexpected(text.error());
    }
    json::TextReader reader(*text);
    std::expected<json::Value, json::ReadError> value = reader.read_value();
    const bool whole = value && reader.finish().has_value();
    if (!whole || !value->is_object()) {
        const std::filesystem::path aside = unreadable_ledger_path(file_);
        std::fputs(fmt::format("tandra: connect: {} couldn't be read; kept as {}\n",
                               file_.string(), aside.string())
                       .c_str(),
                   stderr);
        std::error_code ignored;
        std::filesystem::rename(file_, aside, ignored);
        return json::Object{};
    }
    json::Object* document = value->if_object();
    const auto entries = document->find("entries");
    if (entries == document->end() || !entries->second.is_object()) {
        return json::Object{};
    }
    return std::move(*entries->second.if_object());
}

Result<void> UploadLedger::save(json::Object entries) const {
    if (memory_) {
        std::lock_guard hold(memory_->lock);
        memory_->entries = std::move(entries);
        return {};
    }
    std::filesystem::path folder = file_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        return fail(made.message());
    }
    std::filesystem::path temporary;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        if (tries == temporary_name_tries) {
            return std::unexpected(at_path("too many temporary files exist", folder));
        }
        const std::optional<std::string> name = temporary_name();
        if (!name) {
            return std::unexpected(at_path("the random generator failed", folder));
        }
        temporary = folder / *name;
        fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            return std::unexpected(at_path(system_text(errno), temporary));
        }
    }
    const auto give_up = [&](Error error) -> Result<void> {
        ::unlink(temporary.c_str());
        ::close(fd);
        return std::unexpected(std::move(error));
    };
    if (Result<void> written = write_all(fd, ledger_document_text(entries)); !written) {
        return give_up(at_path(written.error().message, temporary));
    }
    if (::fsync(fd) != 0) {
        return give_up(Error{system_text(errno)});
    }
    if (::rename(temporary.c_str(), file_.c_str()) != 0) {
        return give_up(Error{system_text(errno)});
    }
    ::close(fd);
    return {};
}

Result<std::optional<json::Value>> UploadLedger::get(std::string_view key) const {
    json::Object entries = TRY(load());
    const auto found = entries.find(key);
    if (found == entries.end()) {
        return std::optional<json::Value>();
    }
    return std::optional<json::Value>(std::move(found->second));
}

Result<void> UploadLedger::set(std::string_view key, json::Value value) const {
    json::Object entries = TRY(load());
    entries.insert_or_assign(std::string(key), std::move(value));
    return save(std::move(entries));
}

Result<void> UploadLedger::remove(std::string_view key) const {
    json::Object entries = TRY(load());
    const auto found = entries.find(key);
    if (found == entries.end()) {
        return {};
    }
    entries.erase(found);
    return save(std::move(entries));
}

}  // namespace tandra::connect
