#include "ffi/parsed/setup_pick.h"

#include "json/record_io.h"

namespace tandra {

std::expected<std::vector<SetupPick>, json::ReadError> read_setup_picks(std::string_view text) {
    return json::read_text<std::vector<SetupPick>>(text);
}

}  // namespace tandra
