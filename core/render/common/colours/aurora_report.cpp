#include "render/common/colours/aurora_report.h"

#include "render/common/colours/srgb.h"

namespace tandra::render {

std::vector<AuroraColourRow> aurora_colour_report(std::span<const AuroraEntry> auroras,
                                                  const AuroraFlagOf& flag_of) {
    std::vector<AuroraColourRow> rows;
    rows.reserve(auroras.size());
    for (const AuroraEntry& aurora : auroras) {
        AuroraColourRow row;
        row.id = aurora.id;
        row.flag = flag_of ? flag_of(aurora.id).value_or(false) : false;
        row.colours.reserve(aurora.bands.size());
        for (const AuroraBand& band : aurora.bands) {
            std::array<float, 4> colour{};
            for (size_t k = 0; k < 3; ++k) {
                float c = band[aurora_band_current_colour + k];
                colour[k] = srgb_encode(c > 0 ? c : 0.0f);  // NaN gives 0 too
            }
            colour[3] = band[aurora_band_current_colour + 3];
            row.colours.push_back(colour);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tandra::render
