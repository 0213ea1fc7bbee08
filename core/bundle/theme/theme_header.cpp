#include "bundle/theme/theme_header.h"

#include <charconv>
#include <cstdint>

#include "bundle/names/kind_names.h"
#include "json/text_reader.h"

namespace tandra::bundle {
namespace {

constexpr std::string_view format_prefix = "tandra-theme/";

std::string header_text(const json::Value& document, std::string_view key) {
    const json::Value* member = document.find(key);
    const std::string* text = member == nullptr ? nullptr : member->if_string();
    return text == nullptr ? std::string{} : *text;
}

// The number after "tandra-theme/": unsigned decimal, one leading "+" allowed; 0 otherwise.
uint32_t newer_format_number(std::string_view rest) {
    if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
    }
    uint32_t number = 0;
    if (rest.empty()) {
        return 0;
    }
    const auto [end, fault] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (fault != std::errc{} || end != rest.data() + rest.size()) {
        return 0;
    }
    return number;
}

PackageError not_a_theme() {
    return package_fault(PackageFault::message,
                         "theme.json isn't a Tandra theme (its format should be \"" +
                             std::string(supported_theme_format) + "\")");
}

}  // namespace

std::expected<ThemeHeader, PackageError> read_theme_header(std::string_view bytes) {
    auto document = json::parse_json_value(bytes);
    if (!document) {
        return std::unexpected(package_fault(PackageFault::message,
                                             "theme.json isn't valid JSON: " + document.error().text()));
    }
    const json::Value* format = document->find("format");
    if (format == nullptr || !format->is_string()) {
        return std::unexpected(not_a_theme());
    }
    const std::string& format_text = *format->if_string();
    if (format_text != supported_theme_format) {
        if (!format_text.starts_with(format_prefix)) {
            return std::unexpected(not_a_theme());
        }
        PackageError error = package_fault(PackageFault::too_new, "a newer Tandra Studio");
        error.format = newer_format_number(std::string_view(format_text).substr(format_prefix.size()));
        return std::unexpected(std::move(error));
    }
    ThemeHeader header;
    header.id = header_text(*document, "id");
    if (!is_theme_id(header.id)) {
        return std::unexpected(package_fault(
            PackageFault::message,
            "theme id \"" + header.id + "\" should be lowercase letters, digits and dashes"));
    }
    const json::Value* tokens = document->find("tokens");
    if (tokens == nullptr || !tokens->is_object()) {
        return std::unexpected(package_fault(PackageFault::message, "theme.json has no tokens"));
    }
    header.name = header_text(*document, "name");
    if (header.name.empty()) {
        header.name = header.id;
    }
    header.author = header_text(*document, "author");
    header.appearance = header_text(*document, "appearance");
    header.extends = header_text(*document, "extends");
    return header;
}

}  // namespace tandra::bundle
