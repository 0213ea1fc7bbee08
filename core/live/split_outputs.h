#pragma once
// The outputs a running splitting filter feeds beside its source's own sound, as its plug-in
// declares them: one entry per declared output, which the mixer's split rows play and the
// plug-in manager is told of. An output declared live only is there only while the studio is
// live; "when" is carried as declared, the filter's bool setting that switches the output's rows.

#include <functional>
#include <string>
#include <vector>

#include "answers/parsed/filter_outputs.h"
#include "audio/splits/split_ports.h"
#include "base/uuid.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::live {

struct SplitOutput {
    std::string filter;       // the filter's id text
    std::string output;       // the declared key
    std::string when;         // "" when always on
    std::string name;         // the declared label, the key when it has none
    std::string parent_name;  // the name of the source the filter splits; "" once it is gone
    friend bool operator==(const SplitOutput&, const SplitOutput&) = default;
};

// The port's outputs in declaration order. An output without a key is left out (no row could
// name it), and one declared live only unless `live`.
std::vector<SplitOutput> split_outputs(const ModelState& state, const SplitPort& port,
                                       const std::vector<DeclaredFilterOutput>& declared,
                                       bool live);

// [{"filter","name","output","parent_name","when"}, ...] in list order.
json::Value split_outputs_json(const std::vector<SplitOutput>& outputs);

// The plug-in manager's side: told each splitting filter's outputs whenever they are worked out.
class SplitOutputListener {
  public:
    virtual ~SplitOutputListener() = default;
    virtual void set_filter_outputs(const Uuid& filter, const std::vector<SplitOutput>& outputs) = 0;
};

struct SplitOutputContext {
    // What the plug-in catalogue declares for the port's plug-in filter; empty: nothing declared.
    std::function<std::vector<DeclaredFilterOutput>(const SplitPort& port)> declared;
    bool live = false;
};

// Tells `listener` the outputs of each of `filters` (the collection's splitting filters).
void publish_split_outputs(const SplitOutputContext& context, const ModelState& state,
                           SplitOutputListener& listener, const std::vector<SplitPort>& filters);

}  // namespace tandra::live
