#include "output/stream/policy/push_texts.h"

namespace tandra::output::stream {

std::string_view stage_phrase(uint8_t stage) {
    switch (stage) {
        case 0:
            return "looking up the server's address";
        case 1:
            return "connecting (TCP)";
        case 2:
            return "in the secure handshake (TLS)";
        case 3:
            return "in the RTMP handshake (the server hasn't answered)";
        case 4:
            return "waiting for the server to take the stream";
        default:
            return "sending the stream's first data";
    }
}

std::string_view stage_word(uint8_t stage) {
    switch (stage) {
        case 0:
            return "lookup";
        case 1:
            return "reach";
        case 2:
            return "secure";
        default:
            return "answer";
    }
}

std::string_view stage_word_text(std::string_view word) {
    if (word == "lookup")
        return lookup_text;
    if (word == "reach")
        return reach_text;
    if (word == "secure")
        return secure_text;
    return answer_text;
}

}  // namespace tandra::output::stream
