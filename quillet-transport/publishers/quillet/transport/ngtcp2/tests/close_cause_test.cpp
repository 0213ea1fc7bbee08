#include "quillet/transport/ngtcp2/close_cause.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quillet::transport::ngtcp2 {
namespace {

TEST(CloseCause, ThisEndFirstThenTheServerThenSendsThenThePath) {
    CloseFacts f;
    EXPECT_EQ(ExplainClose(f).origin, 0u);
    f.have_client = true;
    f.session = true;
    f.connected = true;
    f.closed_by_us = true;
    f.peer_closed = true;
    auto c = ExplainClose(f);
    EXPECT_EQ(c.origin, 2u);
    EXPECT_TRUE(c.closed_here);
    EXPECT_EQ(c.text, "closed by this end (the stream was ended here)");
    f.closed_by_us = false;
    f.peer_code = 0x0a;
    f.connected = false;
    c = ExplainClose(f);
    EXPECT_EQ(c.origin, 1u);
    EXPECT_TRUE(c.connection_gone);
    EXPECT_EQ(c.text, "the server closed the connection: PROTOCOL_VIOLATION");
    f.peer_details = std::string(300, 'x');
    EXPECT_EQ(ExplainClose(f).text, "the server closed the connection: PROTOCOL_VIOLATION (" +
                                        std::string(200, 'x') + "...)");
    f.peer_closed = false;
    f.send_error = ENETUNREACH;
    EXPECT_EQ(ExplainClose(f).text,
              "this computer couldn't send to the server: ENETUNREACH (101, network unreachable). "
              "A local network error; the server did not close the session");
    f.send_error = 0;
    f.idle_timeout = true;
    c = ExplainClose(f);
    EXPECT_EQ(c.origin, 2u);
    EXPECT_EQ(c.text, "nothing was heard from the server for the idle timeout (the network path "
                      "to it was lost)");
    f.idle_timeout = false;
    f.connected = true;
    c = ExplainClose(f);
    EXPECT_EQ(c.origin, 1u);
    EXPECT_FALSE(c.connection_gone);
    EXPECT_EQ(c.text, "the server closed the WebTransport session");
}

// A server's close details are cut on a character boundary, never inside a character.
TEST(CloseCause, LongDetailsAreCutBetweenCharacters) {
    const std::string e_acute = "\xC3\xA9";        // two bytes
    const std::string euro = "\xE2\x82\xAC";      // three bytes
    const std::string emoji = "\xF0\x9F\x8E\xA5";  // four bytes
    struct Case {
        std::string details;
        std::string clipped;
    };
    const Case cases[] = {
        {std::string(200, 'x'), std::string(200, 'x')},
        {std::string(201, 'x'), std::string(200, 'x') + "..."},
        {std::string(199, 'x') + e_acute, std::string(199, 'x') + "..."},
        {std::string(199, 'x') + e_acute + "y", std::string(199, 'x') + "..."},
        {std::string(198, 'x') + e_acute + "y", std::string(198, 'x') + e_acute + "..."},
        {std::string(198, 'x') + euro + "y", std::string(198, 'x') + "..."},
        {std::string(197, 'x') + euro + "y", std::string(197, 'x') + euro + "..."},
        {std::string(197, 'x') + emoji + "y", std::string(197, 'x') + "..."},
        {std::string(199, 'x') + emoji, std::string(199, 'x') + "..."},
        {std::string(196, 'x') + emoji + "y", std::string(196, 'x') + emoji + "..."},
        // Not UTF-8 at all: cut at the limit (the reply's writer mends the bytes).
        {std::string(150, 'x') + std::string(60, '\x80'),
         std::string(150, 'x') + std::string(50, '\x80') + "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipDetails(c.details), c.clipped) << c.details.size();
    }
}

TEST(CloseCause, EarlierRefusalsAreAddedWhenTheOriginIsKnown) {
    CloseFacts f;
    f.have_client = true;
    f.session = true;
    f.closed_by_us = true;
    f.refusals = 3;
    f.longest_hold_ms = 120;
    f.dropped = 1;
    EXPECT_EQ(ExplainClose(f).text,
              "closed by this end (the stream was ended here); earlier the OS refused a packet "
              "for a moment 3 time(s) (longest 120 ms, 1 dropped), which the session rode out");
    CloseFacts none;
    none.have_client = true;
    none.refusals = 3;
    EXPECT_EQ(ExplainClose(none).text, "");
}

TEST(CloseCause, ErrorNames) {
    EXPECT_EQ(QuicErrorName(0, false), "NO_ERROR");
    EXPECT_EQ(QuicErrorName(0x10, false), "NO_VIABLE_PATH");
    EXPECT_EQ(QuicErrorName(0x12a, false), "CRYPTO_ERROR 42");
    EXPECT_EQ(QuicErrorName(0x999, false), "INVALID_ERROR_CODE");
    EXPECT_EQ(QuicErrorName(0x100, true), "application error 256");
    EXPECT_EQ(ClipDetails("short"), "short");
}

}  // namespace
}  // namespace quillet::transport::ngtcp2
