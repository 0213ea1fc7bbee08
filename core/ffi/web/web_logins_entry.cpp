// "Clear saved logins" of a browser source's inspector.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "answers/plain/browser_profile.h"
#include "base/unicode.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"
#include "ffi/web/renderer_web_pages.h"
#include "model/collection/data_folder.h"
#include "web/browser_profiles/browser_profiles.h"
#include "web/browser_profiles/store_layout.h"
#include "web/web_store_dir.h"

using namespace tandra;

extern "C" {

int32_t core_web_clear_logins(TandraRenderer* renderer, const char* source_id,
                              const char* page_address) {
    return guarded_entry("core_web_clear_logins", [&]() -> int32_t {
        if (source_id == nullptr || !is_valid_utf8(source_id)) {
            return 0;
        }
        // The stores live in the store folder the front end set, else in the data folder.
        const std::filesystem::path root =
            web::get_web_store_dir().value_or(browser_profiles_root(data_dir()));
        // A running page that keeps a profile of its own clears that one, as the page keeps it.
        if (const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id)) {
            if (const std::optional<web::OwnProfile>& own = page->own_profile()) {
                return forget_saved_logins(root, own->name, own->local_file) ? 1 : 0;
            }
        }
        // Otherwise the profile is the one the source's id names, kept apart when the page is a
        // local file.
        const bool local_file = page_address_is_local_file(c_text_argument(page_address));
        return forget_saved_logins(root, source_id, local_file) ? 1 : 0;
    });
}

}  // extern "C"
