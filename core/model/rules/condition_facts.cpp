#include "model/rules/condition_facts.h"

#include <algorithm>
#include <string>
#include <variant>

#include "base/overloaded.h"
#include "base/unicode.h"

namespace tandra {
namespace {

size_t deepest(const std::vector<Condition>& conditions) {
    size_t depth = 0;
    for (const Condition& c : conditions) {
        depth = std::max(depth, condition_depth(c));
    }
    return depth;
}

void collect_ids(const Condition& condition, std::vector<Uuid>& out) {
    std::visit(
        [&](const auto& test) {
            using T = std::remove_cvref_t<decltype(test)>;
            if constexpr (std::is_same_v<T, TestAll> || std::is_same_v<T, TestAny>) {
                for (const Condition& c : test.conditions) {
                    collect_ids(c, out);
                }
            } else if constexpr (std::is_same_v<T, TestNot>) {
                collect_ids(*test.condition, out);
            } else if constexpr (requires { test.source; }) {
                out.push_back(test.source);
            } else if constexpr (requires { test.scene; }) {
                out.push_back(test.scene);
            } else if constexpr (requires { test.item; }) {
                out.push_back(test.item);
            } else if constexpr (requires { test.filter; }) {
                out.push_back(test.filter);
            }
        },
        static_cast<const TestVariant&>(condition.test));
}

}  // namespace

size_t condition_depth(const Condition& condition) {
    return std::visit(Overloaded{
                          [](const TestAll& t) { return 1 + deepest(t.conditions); },
                          [](const TestAny& t) { return 1 + deepest(t.conditions); },
                          [](const TestNot& t) { return 1 + condition_depth(*t.condition); },
                          [](const auto&) -> size_t { return 1; },
                      },
                      static_cast<const TestVariant&>(condition.test));
}

std::vector<Uuid> condition_node_ids(const Condition& condition) {
    std::vector<Uuid> ids;
    collect_ids(condition, ids);
    return ids;
}

bool text_matches(TextMatch match, std::string_view checked, std::string_view value) {
    const std::string text = fold_case(trim_white_space(checked));
    const std::string wanted = fold_case(trim_white_space(value));
    switch (match) {
        case TextMatch::is:
            return text == wanted;
        case TextMatch::contains:
            return text.find(wanted) != std::string::npos;
        case TextMatch::starts_with:
            return text.starts_with(wanted);
        case TextMatch::ends_with:
            return text.ends_with(wanted);
        case TextMatch::empty:
            return text.empty();
        case TextMatch::not_empty:
            return !text.empty();
    }
    return false;
}

}  // namespace tandra
