#include "automation/variables/variables_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/unicode.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string refused(const fs::path& file, std::string_view why) {
    return "\"" + file.string() + "\" can't be read as the session variables: " + std::string(why);
}

std::string failed(std::string_view step, const fs::path& path, int error) {
    return std::string(step) + " \"" + path.string() + "\" failed: " + std::strerror(error);
}

// Writes all of `text` to a new file at `path` and flushes it to the disk.
std::expected<void, std::string> write_flushed(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::unexpected(failed("Creating", path, errno));
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return std::unexpected(failed("Writing", path, error));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(failed("Flushing", path, error));
    }
    if (::close(fd) != 0)
        return std::unexpected(failed("Closing", path, errno));
    return {};
}

}  // namespace

std::string variables_file_text(const SessionVariables& variables) {
    json::Object object;
    for (const auto& [name, value] : variables)
        object.emplace(name, json::Value(value));
    std::string text;
    text.reserve(128);
    json::append_pretty(text, json::Value(std::move(object)));
    return text;
}

std::expected<SessionVariables, std::string> read_variables_file(const fs::path& folder) {
    const fs::path file = folder / variables_file_name;
    std::error_code error;
    if (!fs::exists(file, error) && !error)
        return SessionVariables{};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::unexpected(refused(file, "it can't be opened"));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::unexpected(refused(file, "reading it failed"));
    auto parsed = json::parse_json_value(text);
    if (!parsed)
        return std::unexpected(refused(file, parsed.error().text()));
    const json::Object* object = parsed->if_object();
    if (object == nullptr)
        return std::unexpected(refused(file, "it is not a JSON object"));
    if (object->size() > most_session_variables) {
        return std::unexpected(refused(
            file, "it holds more than " + std::to_string(most_session_variables) + " variables"));
    }
    SessionVariables variables;
    for (const auto& [name, value] : *object) {
        if (!variable_name_valid(name))
            return std::unexpected(refused(file, "\"" + name + "\" is not a variable name"));
        const std::string* text_value = value.if_string();
        if (text_value == nullptr)
            return std::unexpected(refused(file, "the value of \"" + name + "\" is not a text"));
        if (count_scalars(*text_value) > most_variable_characters) {
            return std::unexpected(refused(file, "the value of \"" + name + "\" is over " +
                                                     std::to_string(most_variable_characters) +
                                                     " characters"));
        }
        variables.emplace(name, *text_value);
    }
    return variables;
}

std::expected<void, std::string> write_variables_file(const fs::path& folder,
                                                      const SessionVariables& variables) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return std::unexpected(failed("Making the folder", folder, error.value()));
    const fs::path file = folder / variables_file_name;
    fs::path temporary = file;
    temporary += ".tmp";
    if (auto written = write_flushed(temporary, variables_file_text(variables)); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(failed("Renaming", temporary, code));
    }
    return {};
}

}  // namespace tandra
