#include "automation/variables/variables_file.h"

#include "base/file_text.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "automation/stream_info/stream_info_file.h"
#include "base/unicode.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string refused(const fs::path& file, std::string_view why) {
    return "\"" + file.string() + "\" can't be read as the session variables: " + std::string(why);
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
    in.close();
    const std::optional<std::string> text = read_file_text(file);
    if (!text)
        return std::unexpected(refused(file, "reading it failed"));
    auto parsed = json::parse_json_value(*text);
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
    const fs::path file = folder / variables_file_name;
    auto saved = save_file_atomically(file, variables_file_text(variables));
    if (!saved) {
        // Unlike the stream information's, a failed variables write leaves no temporary file.
        fs::path temporary = file;
        temporary += ".tmp";
        ::unlink(temporary.c_str());
    }
    return saved;
}

}  // namespace tandra
