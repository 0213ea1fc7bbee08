// The network cards and the studio-wide choice of the card streams go out on. The choice is the
// process's: it governs each stream's next connection, never one already up.

#include <string_view>

#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "output/stream/card/card_json.h"
#include "output/stream/card/network_choice.h"

using namespace tandra;

namespace {

char* set_choice(const char* request) {
    if (bad_c_text(request)) {
        return error_reply("bad arguments");
    }
    auto parsed = json::parse_json_value(c_text_argument(request));
    if (!parsed) {
        return reply_to_c_string(parse_error_json(parsed.error()));
    }
    auto choice = output::stream::read_network_choice(*parsed);
    if (!choice) {
        return error_reply(choice.error().message);
    }
    output::stream::set_network_choice(*choice);
    return value_to_c_string(json::Object{{"applies", "next_connection"},
                                          {"choice", output::stream::network_choice_json(*choice)}});
}

}  // namespace

extern "C" {

char* core_network_cards(void) {
    return guarded_entry("core_network_cards",
                         [] { return value_to_c_string(output::stream::network_cards_json()); });
}

char* core_set_network_choice(const char* choice) {
    return guarded_entry("core_set_network_choice", [&] { return set_choice(choice); });
}

}  // extern "C"
