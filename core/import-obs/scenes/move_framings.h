#pragma once
// OBS Move filters of a scene that move one of its items to a stored place: the framings of the
// layer that item becomes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import-obs/import_report.h"
#include "json/value.h"
#include "model/records/layers/framing.h"

namespace tandra {

struct MoveFraming {
    Framing framing;
    std::string filter_name;  // the name it had in OBS, before it was made unique
};

// One framing per Move filter of the container that targets the item, in filter order; counts
// them as imported and notes renamed ones.
std::vector<MoveFraming> convert_move_framings(const json::Value& container,
                                               const json::Value& item, double reference,
                                               std::string_view container_name,
                                               ImportReport& report);

// The settings' member combined axis by axis with the base by its "x_sign" and "y_sign".
std::pair<double, double> read_move_vec2(const json::Value& settings, bool relative,
                                         std::string_view key, std::pair<double, double> base);

}  // namespace tandra
