#pragma once
// The stream-information requests the studio answers from its own store, by operation name:
// "set" keeps an edited title, category and tag set and hands it to the listed platforms,
// "record" reads the kept record back, "off" names the platforms left alone. Answers are JSON
// texts; a request text that can't be read is answered, never thrown.

#include <string>
#include <string_view>

namespace tandra {

// "set": {"record": {...}, "platforms": [...]}. The record is kept, then each listed platform
// answers under its key. No platform client is linked into the studio's core, so each one
// answers that the studio doesn't set stream info on it. {"error":"nothing to save"} when the
// record can't be read; nothing is kept then.
std::string save_stream_info(std::string_view request);

// "record": {"changes": [], "record": {...}, "seq": 0}: the kept record (no platform changes are
// seen without platform clients).
std::string stream_info_record();

// "off": a JSON array of platform keys; anything else empties the list. Answers {"ok":true}.
std::string set_off_platforms(std::string_view request);

// The request by its operation name; {"error":"unknown request " + name} for any other.
std::string stream_info_request(std::string_view operation, std::string_view request);

}  // namespace tandra
