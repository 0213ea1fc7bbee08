// Opens the input as a package held in memory. An opened package lists only names that pass the
// entry-name rule, and every listed file reads back checked or refused with a text; the input as
// a name gives a safe file name and a folder slug within their rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bundle/names/kind_names.h"
#include "bundle/names/safe_file_name.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/opened_package.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void check_safe_name(std::string_view text) {
    using namespace tandra::bundle;
    const std::string name = safe_file_name(text);
    require(!name.empty() && name.size() <= 120);
    require(name.find_first_of("/\\:*?\"<>|") == std::string::npos);
    require(!name.ends_with('.') && !name.ends_with(' '));
    require(safe_file_name(name) == name);
    const std::string slug = folder_slug(text);
    require(!slug.empty() && !slug.ends_with('-'));
    for (char c : slug) {
        require((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::bundle;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_safe_name(bytes);
    auto opened = open_package_bytes(std::string(bytes), std::nullopt);
    if (!opened) {
        require(!package_error_text(opened.error()).empty());
        return 0;
    }
    for (const auto& [name, listed] : opened->listed) {
        require(check_package_entry_name(name).has_value());
        require(package_lists(*opened, name));
        check_safe_name(name);
    }
    if (auto checked = check_all_listed(*opened); !checked) {
        require(!package_error_text(checked.error()).empty());
    }
    return 0;
}
