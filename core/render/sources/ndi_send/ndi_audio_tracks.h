#pragma once
// The names of the sound tracks an NDI sender of the studio carries, told to every receiver as
// it connects: track k travels as channels 2k+1 and 2k+2 of each planar sound frame. The text
// is one line, "<tandra_audio_tracks>" with a "<track channels="1-2" name="..."/>" element a
// track; a name has "&", the double quote, "<" and ">" written as entities, so every name reads
// back as it was written. The reader is a plain search, not an XML parser: other metadata reads
// as no tracks.

#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

std::string write_audio_track_metadata(const std::vector<std::string>& names);

// The names in element order; empty without "<tandra_audio_tracks>". An element without a name
// is skipped.
std::vector<std::string> parse_audio_track_metadata(std::string_view text);

}  // namespace tandra::render
