#include "bundle/theme/based_on.h"

#include <string>

#include "base/unicode.h"
#include "gallery/based_on_form.h"

namespace tandra::bundle {

std::expected<BasedOn, PackageError> make_based_on(std::string_view id, std::string_view name,
                                                   std::optional<std::string_view> author) {
    const std::string trimmed(trim_white_space(id));
    BasedOn given{trimmed, std::string(name),
                  author ? std::optional<std::string>(std::string(*author)) : std::nullopt};
    // The gallery's own rule decides, so a record written here is one its index reads.
    auto normal = normalise_based_on(given);
    if (normal) {
        return std::move(*normal);
    }
    if (!normalise_based_on(BasedOn{trimmed, std::string(), std::nullopt})) {
        return std::unexpected(
            package_fault(PackageFault::message, "\"" + trimmed + "\" isn't a theme id"));
    }
    return std::unexpected(package_fault(
        PackageFault::message,
        "the theme it's based on needs a name (and author) of at most 80 characters"));
}

}  // namespace tandra::bundle
