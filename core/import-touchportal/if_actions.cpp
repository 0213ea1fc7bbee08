#include "import-touchportal/if_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/unicode.h"
#include "import-touchportal/action_conversion.h"

namespace tandra::touchportal {
namespace {

struct Comparison {
    std::string state;
    int64_t compare = 0;  // 0 "is", 1 "is not"
    std::string value;
    int64_t link = 0;  // 2: one question with the next
};

int64_t integer_or_zero(const json::Value* value) {
    if (value == nullptr) {
        return 0;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return *u > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value->data)) {
        return *i;
    }
    return 0;
}

std::string text_or_empty(const json::Value& element, std::string_view name) {
    const json::Value* value = element.is_object() ? element.find(name) : nullptr;
    const std::string* text = value != nullptr ? value->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

struct KnownState {
    std::string_view id;
    OutputKind output;
    bool yes_no;  // "yes"/"no" values; otherwise anything but stopped or stopping is running
    std::string_view called;
};

constexpr KnownState known_states[] = {
    {"STATE_ID_ON_OBS_STREAMING_STATE", OutputKind::stream, false, "OBS's streaming state"},
    {"STATE_ID_ON_OBS_RECORDING_STATE", OutputKind::record, false, "OBS's recording state"},
    {quillet_live_id, OutputKind::stream, true, "Quillet being live"},
};

std::optional<bool> truth_of(const KnownState& state, std::string_view value) {
    const std::string word = ascii_lowered(trim_white_space(value));
    if (!state.yes_no) {
        return word != "stopped" && word != "stopping";
    }
    if (word == "yes") {
        return true;
    }
    if (word == "no") {
        return false;
    }
    return std::nullopt;
}

}  // namespace

ActionOutcome convert_if_action(const json::Value& action) {
    const json::Value* list = action.is_object() ? action.find("kL") : nullptr;
    if (list == nullptr || !list->is_array() || list->if_array()->empty()) {
        return note(NoteKind::unsupported, "an If with nothing to compare");
    }
    std::vector<Comparison> comparisons;
    for (const json::Value& element : *list->if_array()) {
        const json::Object* object = element.if_object();
        comparisons.push_back(Comparison{
            text_or_empty(element, "vari"),
            integer_or_zero(object != nullptr ? element.find("cmp") : nullptr),
            text_or_empty(element, "val"),
            integer_or_zero(object != nullptr ? element.find("lc") : nullptr)});
    }
    for (const Comparison& one : comparisons) {
        if (one.compare != 0 && one.compare != 1) {
            return note(NoteKind::unsupported, "an If comparing other than \"is\" or \"is not\"");
        }
    }
    const KnownState* known = nullptr;
    for (const KnownState& state : known_states) {
        if (comparisons.front().state == state.id) {
            known = &state;
        }
    }
    const bool one_state = std::ranges::all_of(comparisons, [&](const Comparison& one) {
        return one.state == comparisons.front().state;
    });
    if (known != nullptr && one_state) {
        bool as_one = true;
        for (size_t i = 0; i + 1 < comparisons.size(); ++i) {
            as_one = as_one && comparisons[i].link == 2;
        }
        std::optional<bool> wanted;
        bool agreed = as_one;
        for (const Comparison& one : comparisons) {
            std::optional<bool> truth = truth_of(*known, one.value);
            if (!truth) {
                agreed = false;
                break;
            }
            const bool asked = one.compare == 1 ? !*truth : *truth;
            if (wanted && *wanted != asked) {
                agreed = false;
            }
            wanted = asked;
        }
        if (agreed && wanted) {
            return outcomes::IfOpen{Condition{Test{TestOutputActive{known->output}}, !*wanted}};
        }
        return note(NoteKind::unsupported,
                    "an If on " + std::string(known->called) + " Studio can't say the same way");
    }
    if (comparisons.size() == 1) {
        const Comparison& only = comparisons.front();
        return outcomes::IfOpen{Condition{
            Test{TestText{"{var:" + only.state + "}", TextMatch::is, only.value}},
            only.compare == 1}};
    }
    return note(NoteKind::unsupported, "an If with several comparisons");
}

}  // namespace tandra::touchportal
