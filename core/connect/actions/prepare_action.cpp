#include "connect/actions/prepare_action.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/parsed/gallery_draft.h"
#include "bundle/package/opened_package.h"
#include "connect/prepare/prepare_submission.h"
#include "gallery/gallery_listing_lookups.h"

namespace tandra {
namespace {

// The gallery's versions of the plug-in the file's package names; empty on any failure.
std::vector<std::string> plugin_versions_listed(const std::filesystem::path& path) {
    auto package = bundle::open_package(path, bundle::PackageType::plugin);
    if (!package) {
        return {};
    }
    auto manifest = bundle::read_json_entry(*package, "plugin.json");
    const json::Value* id = manifest && manifest->is_object() ? manifest->find("id") : nullptr;
    const std::string* text = id != nullptr ? id->if_string() : nullptr;
    if (text == nullptr) {
        return {};
    }
    return listed_versions(*text).value_or(std::vector<std::string>{});
}

}  // namespace

connect::ServiceResult<json::Value> run_prepare_action(connect::ConnectClient& client,
                                                       const json::Value& request) {
    auto draft = read_draft(request);
    if (!draft) {
        return std::unexpected(
            connect::service_error("The submission details couldn't be read.", "request"));
    }
    if (draft->listed_id && !draft->listed_id->empty()) {
        auto versions = listed_versions_for_listing(*draft->listed_id);
        if (!versions) {
            // The sentence is one of the lookup's own, never outside text.
            return std::unexpected(connect::service_error(versions.error(), "version"));
        }
        draft->previous = std::move(*versions);
    } else {
        draft->previous.clear();
        if (connect::submission_extension(draft->path) == "tandraplugin") {
            draft->previous = plugin_versions_listed(draft->path);
        }
    }
    return connect::prepare_submission(client, std::move(*draft));
}

json::Value with_current_listings(json::Value answer) {
    if (answer.is_null()) {
        answer = json::Value(json::Object{});
    }
    json::Object* object = answer.if_object();
    if (object == nullptr) {
        return answer;
    }
    auto found = object->find("listings");
    if (found == object->end()) {
        object->emplace("listings", json::Value());
        return answer;
    }
    if (json::Array* listings = found->second.if_array()) {
        for (json::Value& listing : *listings) {
            json::Object* entry = listing.if_object();
            if (entry == nullptr) {
                continue;
            }
            const auto item = entry->find("item_id");
            const std::string* id = item != entry->end() ? item->second.if_string() : nullptr;
            if (id == nullptr) {
                continue;
            }
            if (std::optional<json::Value> current = listing_current(*id)) {
                entry->insert_or_assign("current", std::move(*current));
            }
        }
    }
    return answer;
}

}  // namespace tandra
