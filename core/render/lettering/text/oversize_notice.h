#pragma once
// A text layer larger than the card's largest picture is drawn smaller; this says so once per
// source.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <set>

#include "base/uuid.h"

namespace tandra::render {

struct TextSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The line for standard error the first time a source is told (its id then joins `warned`);
// none after. `name` is the source's name, empty when the snapshot has none.
std::optional<std::string> text_layer_oversize_line(std::set<Uuid>& warned,
                                                    const Uuid& source, std::string_view name,
                                                    TextSize wanted, TextSize drawn,
                                                    uint32_t side_limit);

}  // namespace tandra::render
