#include "control/server/session_link.h"

#include "base/unicode.h"

namespace tandra::control {

std::string disconnect_reason(const Error& error) {
    if (error.message == net::ws_not_open ||
        error.message.find("End of file") != std::string::npos) {
        return "the device closed the connection";
    }
    return "the network dropped (" + error.message + ")";
}

namespace {

LinkInput ended(std::string reason) {
    return LinkInput{LinkInput::Kind::end, std::move(reason)};
}

}  // namespace

LinkInput PlainWsLink::next(std::chrono::milliseconds wait) {
    auto got = ws_.read_for(wait);
    if (!got) {
        return ended(disconnect_reason(got.error()));
    }
    if (!*got) {
        return {};
    }
    switch ((*got)->frame) {
        case net::WsFrame::text:
            return LinkInput{LinkInput::Kind::text, std::move((*got)->data)};
        case net::WsFrame::binary:
            return LinkInput{LinkInput::Kind::binary, std::move((*got)->data)};
        case net::WsFrame::close:
            return ended("the client said goodbye");
        case net::WsFrame::ping:
        case net::WsFrame::pong:
            break;
    }
    return {};
}

std::expected<void, std::string> PlainWsLink::send(std::string_view text) {
    if (auto sent = ws_.send_text(text); !sent) {
        return std::unexpected(sent.error().message);
    }
    return {};
}

LinkInput NoiseWsLink::next(std::chrono::milliseconds wait) {
    auto got = ws_.read_for(wait);
    if (!got) {
        return ended(disconnect_reason(got.error()));
    }
    if (!*got) {
        return {};
    }
    switch ((*got)->frame) {
        case net::WsFrame::text:
            return ended("plain text on the encrypted channel");
        case net::WsFrame::close:
            return ended("the device said goodbye");
        case net::WsFrame::ping:
        case net::WsFrame::pong:
            return {};
        case net::WsFrame::binary:
            break;
    }
    const std::string& data = (*got)->data;
    auto opened = session_open_frame(
        session_, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (!opened) {
        return ended("decrypting: " + remote_proto_error_text(opened.error()));
    }
    ++frames_opened_;
    const auto* message = std::get_if<std::vector<uint8_t>>(&*opened);
    if (message == nullptr) {
        return {};  // more frames of this message are due
    }
    std::string text(message->begin(), message->end());
    if (!is_valid_utf8(text)) {
        return ended("a message that wasn't text");
    }
    return LinkInput{LinkInput::Kind::text, std::move(text)};
}

std::expected<void, std::string> NoiseWsLink::send(std::string_view text) {
    auto frames = session_seal_message(
        session_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!frames) {
        return std::unexpected("encrypting: " + remote_proto_error_text(frames.error()));
    }
    for (const std::vector<uint8_t>& frame : *frames) {
        if (auto sent = ws_.send_binary(frame); !sent) {
            return std::unexpected(sent.error().message);
        }
    }
    return {};
}

LinkInput RelayedLink::next(std::chrono::milliseconds wait) {
    auto got = channel_.receive_for(wait);
    if (!got) {
        return ended(got.error());
    }
    if (!*got) {
        return {};
    }
    return LinkInput{LinkInput::Kind::text, std::move(**got)};
}

std::expected<void, std::string> RelayedLink::send(std::string_view text) {
    return channel_.send(text);
}

}  // namespace tandra::control
