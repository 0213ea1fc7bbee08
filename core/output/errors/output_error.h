#pragma once
// The one error with which the output side says that an output (a recording, a live stream and
// its destinations, the replay buffer) could not start or could not go on. The C interface turns
// it into text with `fmt_output_error`; that text is what the user reads.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace tandra::output {

struct NoEncoder {
    // One entry per encoder tried, in the order tried: "name: reason", joined with "; ".
    std::string causes;
};
struct CantWrite {
    std::filesystem::path path;  // the file, or the folder it goes in
    std::string reason;
};
struct Stream {
    // The destination as `stream_destination_label` shows it: never its stream key.
    std::string destination;
    std::string reason;
};
struct Other {
    std::string message;  // a complete sentence of the producer's own
};

using OutputError = std::variant<NoEncoder, CantWrite, Stream, Other>;

// "no H.264 encoder could be opened (causes)", "can't write path: reason" (bytes of the path that
// are not UTF-8 read as U+FFFD), "stream to destination: reason", or the message itself.
std::string fmt_output_error(const OutputError& error);

// A stream address as errors and logs show it: its scheme and server alone. The path, query and
// fragment, where stream keys and tokens live, are cut at the first "/", "?" or "#" after the
// server, and user information (a name and password before "@") is left out.
std::string stream_destination_label(std::string_view address);

}  // namespace tandra::output
