#include "render/common/colours/ambient_colours.h"

#include <algorithm>
#include <cmath>

#include "render/common/colours/srgb.h"

namespace tandra::render {

namespace {

// Encodes a channel, taking anything not above 0 (NaN included) as 0.
float encoded_or_zero(float c) {
    return srgb_encode(c > 0 ? c : 0.0f);
}

}  // namespace

std::vector<DisplayColour> ambient_display_colours(std::span<const AmbientSample> samples) {
    std::vector<DisplayColour> colours;
    colours.reserve(samples.size());
    for (const AmbientSample& sample : samples) {
        // Also drops a NaN alpha: it is not above the threshold.
        if (!(sample.alpha > 0.001f)) {
            continue;
        }
        float a = std::min(sample.alpha, 1.0f);
        colours.push_back({encoded_or_zero(sample.red / a), encoded_or_zero(sample.green / a),
                           encoded_or_zero(sample.blue / a)});
    }
    return colours;
}

std::vector<float> ambient_channel(std::span<const DisplayColour> colours, ColourChannel k) {
    std::vector<float> channel;
    channel.reserve(colours.size());
    for (const DisplayColour& colour : colours) {
        channel.push_back(colour[static_cast<size_t>(k)]);
    }
    return channel;
}

std::vector<AmbientReportRow> ambient_report(std::span<const AmbientEntry> entries) {
    std::vector<AmbientReportRow> rows;
    rows.reserve(entries.size());
    for (const AmbientEntry& entry : entries) {
        // fmax passes over a NaN channel when the other is a number.
        float m = std::fmax(std::fmax(entry.linear[0], entry.linear[1]), entry.linear[2]);
        if (m < 0.000001f) {
            m = 0.000001f;
        }
        AmbientReportRow row{entry.layer, {}, entry.level, entry.flag};
        for (size_t k = 0; k < 3; ++k) {
            row.colour[k] = encoded_or_zero(entry.linear[k] / m);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tandra::render
