#include "plugin/requests/gallery_revocations.h"

#include "gallery/gallery_listing_lookups.h"

namespace tandra::plugin::requests {

RevocationLookup gallery_revocations() {
    return [](std::string_view id, std::string_view version, std::string_view library_sha256) {
        return plugin_revocation_reason(id, version, library_sha256);
    };
}

}  // namespace tandra::plugin::requests
