#pragma once
// Whether the browser helper was built to play H.264 video and AAC sound, as the
// "tandra-codecs.txt" beside it says, and what a page that asked for those codecs tells the user.

#include <string>

namespace tandra::web {

// The file beside `helper_program` reads as UTF-8 and holds both "h264=" and "aac=" (anywhere,
// any values). Read afresh on every call; any failure means no.
bool helper_has_codecs(const std::string& helper_program);

// For a page that asked for a codec: what to do, told for the helper this studio finds.
std::string codec_hint_text();

}  // namespace tandra::web
