#include "live/split_outputs.h"

#include <utility>

namespace tandra::live {

std::vector<SplitOutput> split_outputs(const ModelState& state, const SplitPort& port,
                                       const std::vector<DeclaredFilterOutput>& declared,
                                       bool live) {
    const auto* source = state.sources.find(port.source);
    const std::string parent_name =
        source != nullptr ? std::string((*source)->name.text()) : std::string();
    const std::string filter = uuid_text(port.filter);
    std::vector<SplitOutput> out;
    for (const DeclaredFilterOutput& one : declared) {
        if (one.key.empty() || (one.live_only && !live)) {
            continue;
        }
        out.push_back(SplitOutput{filter, one.key, one.when,
                                  one.label.empty() ? one.key : one.label, parent_name});
    }
    return out;
}

json::Value split_outputs_json(const std::vector<SplitOutput>& outputs) {
    json::Array out;
    for (const SplitOutput& one : outputs) {
        out.emplace_back(json::Object{{"filter", json::Value(one.filter)},
                                      {"name", json::Value(one.name)},
                                      {"output", json::Value(one.output)},
                                      {"parent_name", json::Value(one.parent_name)},
                                      {"when", json::Value(one.when)}});
    }
    return json::Value(std::move(out));
}

void publish_split_outputs(const SplitOutputContext& context, const ModelState& state,
                           SplitOutputListener& listener, const std::vector<SplitPort>& filters) {
    for (const SplitPort& port : filters) {
        const std::vector<DeclaredFilterOutput> declared =
            context.declared ? context.declared(port) : std::vector<DeclaredFilterOutput>{};
        listener.set_filter_outputs(port.filter, split_outputs(state, port, declared, context.live));
    }
}

}  // namespace tandra::live
