#include <gtest/gtest.h>

#include <thread>

#include "chat/youtube/tests/chat_stream_stand_in.h"
#include "chat/youtube/youtube_chat_stream.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using namespace stream_outcomes;

TEST(ChatStreamPieces, HeadersLengthsAndChunkedCodingAreRead) {
    const std::string head = "HTTP/1.1 200 OK\r\nTRANSFER-Encoding:  gzip, CHUNKED \r\nX: 1\r\n\r\n";
    EXPECT_EQ(find_header(head, "transfer-encoding"), "gzip, chunked");
    EXPECT_TRUE(is_chunked(*find_header(head, "transfer-encoding")));
    EXPECT_FALSE(find_header(head, "content-length").has_value());
    const std::pair<std::string, std::optional<uint64_t>> lengths[] = {
        {"12", 12}, {"+7", 7}, {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt},
        {"1x", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& [text, expected] : lengths) {
        EXPECT_EQ(parse_content_length(text), expected) << text;
    }
    ChunkDecoder chunks;
    std::string out;
    for (const std::string bytes_in : {"1a;ext=1\r\nabcdefghij", "klmnopqrstuvwxyz\r", "\n0\r\n\r\nmore"}) {
        auto decoded = chunks.feed(bytes_in);
        ASSERT_TRUE(decoded.has_value());
        out += *decoded;
    }
    EXPECT_EQ(out, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE(chunks.finished());
    ChunkDecoder broken;
    EXPECT_EQ(broken.feed("zz\r\n").error(), broken_chunk_text);
}

TEST(ChatStreamPieces, TheSplitterGivesWholeObjectsAsTheyComplete) {
    JsonObjectSplitter splitter;
    std::vector<std::string> got;
    const std::string body = R"([{"a":"}\"{"}, junk {"b":[1,{"c":2}]}])";
    for (size_t i = 0; i < body.size(); i += 5) {  // five bytes at a time
        auto values = splitter.feed(body.substr(i, 5));
        ASSERT_TRUE(values.has_value());
        for (const json::Value& value : *values) {
            got.push_back(json::to_compact_text(value));
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{R"({"a":"}\"{"})", R"({"b":[1,{"c":2}]})"}));
    JsonObjectSplitter endless;
    EXPECT_FALSE(endless.feed("{\"a\":\"" + std::string(chat_stream_object_limit, 'x')).has_value());
}

class ChatStream : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new testing::ChatStreamStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { server_->set_hold(0); }

    StreamOutcome read(std::chrono::milliseconds quiet = std::chrono::seconds(30)) {
        objects_.clear();
        return read_chat_stream(server_->origin() + "/", "/youtube/v3/liveChat/messages/stream?x=1",
                                "tok", quiet, stop_,
                                [&](const json::Value& value) { objects_.push_back(json::to_compact_text(value)); },
                                server_->road());
    }

    static inline testing::ChatStreamStandIn* server_ = nullptr;
    StopFlag stop_ = make_stop_flag();
    std::vector<std::string> objects_;
};

TEST_F(ChatStream, ChunkedObjectsArriveInOrderAndAnErrorObjectIsKeptForTheEnd) {
    server_->set_script(R"([[0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r"],
        [0.05, "\n\r\n1b\r\n{\"items\":[1]}\n{\"items\":[2]}\r\n"],
        [0.05, "4\r\n{\"er\r\n"], [0.05, "12\r\nror\":{\"code\":403}}\r\n"],
        [0.05, "0\r\n\r\n"]])");
    server_->set_hold(30);  // ends by its last chunk, not by the close
    const StreamOutcome outcome = read();
    ASSERT_TRUE(std::holds_alternative<Finished>(outcome));
    ASSERT_TRUE(std::get<Finished>(outcome).error.has_value());
    EXPECT_EQ(json::to_compact_text(*std::get<Finished>(outcome).error), R"({"error":{"code":403}})");
    EXPECT_EQ(objects_, (std::vector<std::string>{R"({"items":[1]})", R"({"items":[2]})"}));
    const std::string heads = server_->heads();
    EXPECT_NE(heads.find("GET /youtube/v3/liveChat/messages/stream?x=1 HTTP/1.1\r\nHost: api.example.com:"),
              std::string::npos);
    EXPECT_NE(heads.find("Authorization: Bearer tok\r\n"), std::string::npos);
    EXPECT_NE(heads.find("Connection: close"), std::string::npos);
}

TEST_F(ChatStream, AFailedStatusKeepsAtMostAMebibyteOfItsBody) {
    const std::string big(3 * 1024 * 1024, 'x');
    server_->set_script(R"([[0, "HTTP/1.1 403 Forbidden\r\nContent-Length: 3145738\r\n\r\n{\"error\":"], [0, ")" +
                        big + R"("]])");
    const StreamOutcome outcome = read();
    ASSERT_TRUE(std::holds_alternative<BadStatus>(outcome));
    EXPECT_EQ(std::get<BadStatus>(outcome).status, 403);
    EXPECT_TRUE(std::get<BadStatus>(outcome).body.is_null());  // cut, so not JSON

    server_->set_script(R"([[0, "HTTP/1.1 404 Not Found\r\nContent-Length: 11\r\n\r\n{\"error\":1}"]])");
    const StreamOutcome small = read();
    ASSERT_TRUE(std::holds_alternative<BadStatus>(small));
    EXPECT_EQ(json::to_compact_text(std::get<BadStatus>(small).body), R"({"error":1})");
}

TEST_F(ChatStream, BrokenAnswersFailWithTheirReason) {
    struct Case {
        std::string script;
        std::string text;
    };
    const Case cases[] = {
        {R"([[0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n"]])",
         "YouTube sent a broken chunk"},
        {R"([[0, "HTTP/1.1 200 OK\r\n"]])", "YouTube closed the chat stream before answering"},
        {R"([[0, "SPDY\r\n\r\n"]])", "YouTube's answer wasn't HTTP"},
    };
    for (const Case& c : cases) {
        server_->set_script(c.script);
        const StreamOutcome outcome = read();
        ASSERT_TRUE(std::holds_alternative<Failed>(outcome)) << c.text;
        EXPECT_EQ(std::get<Failed>(outcome).text, c.text);
    }
    server_->set_script("[]");
    EXPECT_EQ(std::get<Failed>(read_chat_stream("ftp://x", "/", "t", std::chrono::seconds(1), stop_,
                                                [](const json::Value&) {}))
                  .text,
              "not a web address: ftp://x/");
    EXPECT_EQ(std::get<Failed>(read_chat_stream("https://x:70000", "/", "t", std::chrono::seconds(1),
                                                stop_, [](const json::Value&) {}))
                  .text,
              "bad port");
}

TEST_F(ChatStream, ContentLengthZeroFinishesWithoutWaiting) {
    server_->set_script(R"([[0, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"]])");
    server_->set_hold(60);
    const StreamOutcome outcome = read();
    ASSERT_TRUE(std::holds_alternative<Finished>(outcome));
    EXPECT_TRUE(objects_.empty());
}

TEST_F(ChatStream, SilenceBeyondTheQuietLimitEndsItWhileSteadyBytesKeepItOpen) {
    // A byte well within the limit keeps the answer open; then it goes silent.
    server_->set_script(R"([[0, "HTTP/1.1 200 OK\r\n\r\n"], [0.3, " "], [0.3, " "], [0.3, "{\"a\":1}"]])");
    server_->set_hold(60);
    const StreamOutcome outcome = read(std::chrono::seconds(2));
    ASSERT_TRUE(std::holds_alternative<Failed>(outcome));
    EXPECT_EQ(std::get<Failed>(outcome).text, "YouTube's chat stream went quiet");
    EXPECT_EQ(objects_, std::vector<std::string>{R"({"a":1})"});
}

TEST_F(ChatStream, TheStopFlagEndsAnOpenAnswer) {
    server_->set_script(R"([[0, "HTTP/1.1 200 OK\r\n\r\n"]])");
    server_->set_hold(60);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop_->store(true);
    });
    const StreamOutcome outcome = read();
    stopper.join();
    EXPECT_TRUE(std::holds_alternative<Stopped>(outcome));
}

}  // namespace
}  // namespace tandra::chat
