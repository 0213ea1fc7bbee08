#include "audio/planning/split_row_audio.h"

#include <algorithm>

#include "base/uuid.h"
#include "model/audio/split_row.h"

namespace tandra {

std::optional<audio::input_kind::SplitRow> split_row_audio(const SplitRowContext& context,
                                                           const Source& source) {
    const std::optional<SplitRowSettings> row = split_row_settings(source);
    if (!row || !split_row_live(*row, context.state) || !context.output_number) {
        return std::nullopt;
    }
    const Shared<Source>* owner = context.state.sources.find(row->owner);
    if (owner == nullptr) {
        return std::nullopt;
    }
    const std::vector<Filter>& filters = (*owner)->filters;
    const auto filter = std::ranges::find(filters, row->filter, &Filter::id);
    if (filter == filters.end()) {
        return std::nullopt;
    }
    const std::optional<uint32_t> number = context.output_number(**owner, *filter, row->output);
    if (!number || *number == 0) {
        return std::nullopt;
    }
    return audio::input_kind::SplitRow{uuid_text(row->owner), *number};
}

}  // namespace tandra
