#include "services/orbisk/event_stream_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::orbisk {
namespace {

std::vector<ServiceEvent> read_in_pieces(std::string_view stream, size_t piece) {
    std::vector<ServiceEvent> events;
    EventStreamReader reader([&](const ServiceEvent& event) { events.push_back(event); });
    for (size_t at = 0; at < stream.size(); at += piece) {
        reader.take(stream.substr(at, piece));
    }
    return events;
}

TEST(EventStreamReader, CutsEventsWhateverThePieces) {
    const std::string_view stream =
        ": comment\r\n\r\nevent: info\r\ndata: one\r\ndata:two\r\n\r\ndata: three\r\r"
        "id: 4\nretry: 10\n\ndata\n\n";
    const std::vector<ServiceEvent> wanted{
        {"info", "one\ntwo"}, {"message", "three"}, {"message", ""}};
    for (const size_t piece : {1u, 2u, 3u, 7u, 1000u}) {
        EXPECT_EQ(read_in_pieces(stream, piece), wanted) << piece;
    }
}

TEST(EventStreamReader, AnUnfinishedEventIsNotHandedOn) {
    EXPECT_TRUE(read_in_pieces("data: half", 4).empty());
}

}  // namespace
}  // namespace tandra::orbisk
