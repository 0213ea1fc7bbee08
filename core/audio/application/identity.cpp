#include "audio/application/identity.h"

#include <string_view>

#include "base/unicode.h"

namespace tandra::audio {

namespace {

bool blank(std::string_view text) {
    return trim_white_space(text).empty();
}

}  // namespace

bool identity_is_usable(const ApplicationIdentity& identity) {
    if (blank(identity.name)) {
        return false;
    }
    return !blank(identity.executable) || (identity.bundle_id && !blank(*identity.bundle_id));
}

bool application_rule_is_usable(const ApplicationRule& rule) {
    if (rule.mode == RuleMode::Except) {
        return true;
    }
    for (const ApplicationIdentity& identity : rule.applications) {
        if (identity_is_usable(identity)) {
            return true;
        }
    }
    return false;
}

std::string describe_application_rule(
    const ApplicationRule& rule,
    const std::function<std::string(const ApplicationIdentity&)>& name_of) {
    std::vector<std::string> names;
    for (const ApplicationIdentity& identity : rule.applications) {
        std::string name = name_of ? name_of(identity) : identity.name;
        if (!blank(name)) {
            names.push_back(std::move(name));
        }
    }
    std::string list;
    if (names.size() <= 2) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            list += i == 0 ? "" : ", ";
            list += names[i];
        }
    } else {
        list = names[0] + " and " + std::to_string(names.size() - 1) + " more";
    }
    if (rule.mode == RuleMode::Only) {
        return list;
    }
    return list.empty() ? std::string("any app") : "any app but " + list;
}

}  // namespace tandra::audio
