#include "audio/application/identity_json.h"

#include "base/error.h"
#include "base/fatal.h"
#include "json/record.h"

namespace tandra::audio {

constexpr auto describe(json::As<ApplicationIdentity>) {
    return json::record("ApplicationIdentity",
                        json::required("executable", &ApplicationIdentity::executable),
                        json::optional("bundle_id", &ApplicationIdentity::bundle_id),
                        json::required("name", &ApplicationIdentity::name));
}

json::Value application_identity_to_json(const ApplicationIdentity& identity) {
    // Three texts: writing cannot fail.
    Result<json::Value> value = json::to_document(identity);
    if (!value) {
        fatal("an application identity could not be written: " + value.error().message);
    }
    return std::move(*value);
}

std::expected<ApplicationIdentity, json::ReadError> read_application_identity(
    const json::Value& value) {
    return json::read_value<ApplicationIdentity>(value);
}

std::expected<ApplicationIdentity, json::ReadError> read_application_identity_text(
    std::string_view text) {
    return json::read_text<ApplicationIdentity>(text);
}

std::optional<ApplicationRule> read_application_rule(std::optional<std::string_view> mode,
                                                     const json::Value* applications) {
    ApplicationRule rule;
    if (mode == "only") {
        rule.mode = RuleMode::Only;
    } else if (mode == "except") {
        rule.mode = RuleMode::Except;
    } else {
        return std::nullopt;
    }
    const json::Array* list = applications != nullptr ? applications->if_array() : nullptr;
    if (list == nullptr) {
        return rule;
    }
    for (const json::Value& element : *list) {
        std::expected<ApplicationIdentity, json::ReadError> identity =
            read_application_identity(element);
        if (identity && identity_is_usable(*identity)) {
            rule.applications.push_back(std::move(*identity));
        }
    }
    return rule;
}

}  // namespace tandra::audio
