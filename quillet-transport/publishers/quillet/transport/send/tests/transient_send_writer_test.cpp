#include "quillet/transport/send/transient_send_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "quillet/log/log_sink.h"

namespace quillet::transport {
namespace {

struct Script {
    std::deque<WriteResult> results;  // empty: OK
    std::vector<std::string> writes;
    bool blocked = false;
};

class ScriptedWriter : public PacketWriter {
public:
    explicit ScriptedWriter(Script* script) : script_(script) {}
    WriteResult WritePacket(const uint8_t* data, size_t length, const PacketPath&,
                            const PacketParams&) override {
        script_->writes.emplace_back(reinterpret_cast<const char*>(data), length);
        if (script_->results.empty()) return {};
        const WriteResult r = script_->results.front();
        script_->results.pop_front();
        return r;
    }
    bool IsWriteBlocked() const override { return script_->blocked; }
    void SetWritable() override {}

private:
    Script* script_;
};

struct Lines {
    std::vector<std::pair<uint32_t, std::string>> lines;
    static void record(void* user, uint32_t level, const char* text) {
        static_cast<Lines*>(user)->lines.emplace_back(level, text);
    }
};

class TransientSendWriterTest : public ::testing::Test {
protected:
    void SetUp() override { log::SetLogSink(&Lines::record, &lines); }
    void TearDown() override { log::SetLogSink(nullptr, nullptr); }

    WriteResult write(const std::string& bytes) {
        return writer.WritePacket(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  PacketPath{}, PacketParams{});
    }
    static WriteResult error(int code) { return WriteResult{WriteStatus::kError, code}; }

    Script script;
    int64_t now = 1'000'000;
    TransientSendWriter writer{std::make_unique<ScriptedWriter>(&script), [this] { return now; }};
    Lines lines;
};

TEST_F(TransientSendWriterTest, OneWouldBlockThenSuccessOnTheFirstResend) {
    script.results.push_back(error(EAGAIN));
    const WriteResult r = write("pkt");
    EXPECT_EQ(r.status, WriteStatus::kBlockedDataBuffered);
    EXPECT_TRUE(writer.IsWriteBlocked());
    EXPECT_EQ(writer.NextRetryTime(), now + 1000);
    EXPECT_EQ(writer.RetryHeld(now + 999), TransientSendWriter::kNothing);
    EXPECT_EQ(writer.RetryHeld(now + 1000), TransientSendWriter::kHoldEnded);
    EXPECT_EQ(script.writes, (std::vector<std::string>{"pkt", "pkt"}));
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[0].first, 1u);
    EXPECT_EQ(lines.lines[0].second,
              "[qlp] send: the OS refused a 3-byte packet: EAGAIN (11, would block). A local, "
              "temporary condition, not a disconnect: holding the packet and resending it");
    EXPECT_EQ(lines.lines[1].first, 2u);
    EXPECT_EQ(lines.lines[1].second,
              "[qlp] send: held packet sent after 1 ms (1 resend, EAGAIN (11, would block))");
    EXPECT_EQ(writer.sent_after_hold(), 1u);
    EXPECT_FALSE(writer.IsWriteBlocked());
}

TEST_F(TransientSendWriterTest, AHardErrorIsReturnedUnchanged) {
    script.results.push_back(error(ECONNREFUSED));
    const WriteResult r = write("pkt");
    EXPECT_EQ(r.status, WriteStatus::kError);
    EXPECT_EQ(r.error_code, ECONNREFUSED);
    EXPECT_EQ(writer.last_hard_error(), ECONNREFUSED);
    EXPECT_FALSE(writer.holding());
}

TEST_F(TransientSendWriterTest, APersistentRefusalIsResentWithGrowingGapsThenGivenUp) {
    const int64_t start = now;
    script.results.push_back(error(ENOBUFS));
    write("pkt");
    std::vector<int64_t> retries;
    for (int i = 0; i < 100 && writer.holding(); ++i) {
        const int64_t at = *writer.NextRetryTime();
        script.results.push_back(error(ENOBUFS));
        retries.push_back((at - start) / 1000);
        const int r = writer.RetryHeld(at);
        if (r == TransientSendWriter::kHoldEnded) break;
        EXPECT_EQ(r, TransientSendWriter::kStillHeld);
    }
    ASSERT_GE(retries.size(), 9u);
    EXPECT_EQ(std::vector<int64_t>(retries.begin(), retries.begin() + 9),
              (std::vector<int64_t>{1, 3, 7, 15, 31, 63, 127, 191, 255}));
    EXPECT_GE(retries.back(), 2000);
    EXPECT_LT(retries[retries.size() - 2], 2000);
    EXPECT_EQ(writer.dropped(), 1u);
    EXPECT_FALSE(writer.holding());
    EXPECT_EQ(lines.lines.back().first, 1u);
}

TEST_F(TransientSendWriterTest, WhileHeldNewPacketsAreBlockedWithoutReachingTheInnerWriter) {
    script.results.push_back(error(EINTR));
    write("a");
    const WriteResult r = write("b");
    EXPECT_EQ(r.status, WriteStatus::kBlocked);
    EXPECT_EQ(r.error_code, EINTR);
    EXPECT_EQ(script.writes.size(), 1u);
}

TEST_F(TransientSendWriterTest, AResendThatMeetsAHardErrorEndsTheHold) {
    script.results.push_back(error(ENOBUFS));
    write("a");
    script.results.push_back(error(ENETUNREACH));
    EXPECT_EQ(writer.RetryHeld(now + 1000), TransientSendWriter::kHardError);
    EXPECT_FALSE(writer.holding());
    EXPECT_EQ(writer.last_hard_error(), ENETUNREACH);
}

TEST_F(TransientSendWriterTest, ABlockedInnerWriterPostponesTheResend) {
    script.results.push_back(error(ENOBUFS));
    write("a");
    script.blocked = true;
    EXPECT_EQ(writer.RetryHeld(now + 1000), TransientSendWriter::kStillHeld);
    EXPECT_EQ(script.writes.size(), 1u);
    EXPECT_EQ(writer.NextRetryTime(), now + 2000);
}

TEST_F(TransientSendWriterTest, AfterFiveOutcomesTheRestAreSummarizedOnceAMinute) {
    for (int i = 0; i < 7; ++i) {
        script.results.push_back(error(EAGAIN));
        write("p");
        now += 1000;
        ASSERT_EQ(writer.RetryHeld(now), TransientSendWriter::kHoldEnded);
    }
    // Five refusal lines and five outcome lines, the fifth naming the summary.
    ASSERT_EQ(lines.lines.size(), 10u);
    EXPECT_NE(lines.lines[9].second.find("; further ones are summarized once a minute"),
              std::string::npos);
    EXPECT_EQ(writer.RetryHeld(now), TransientSendWriter::kNothing);  // idle: the summary
    ASSERT_EQ(lines.lines.size(), 11u);
    EXPECT_EQ(lines.lines[10].second,
              "[qlp] send: 2 more time(s) the OS refused a packet for a moment (longest 1 ms, 0 "
              "given up as lost; last EAGAIN (11, would block)); the session carried on");
    script.results.push_back(error(EAGAIN));
    write("p");
    now += 1000;
    writer.RetryHeld(now);
    writer.RetryHeld(now + 59'000'000);
    EXPECT_EQ(lines.lines.size(), 11u);
    writer.RetryHeld(now + 61'000'000);
    EXPECT_EQ(lines.lines.size(), 12u);
}

TEST(TransientSendWriterWords, ErrorsAreDescribedByName) {
    EXPECT_EQ(TransientSendWriter::DescribeSendError(ENOBUFS), "ENOBUFS (105, no buffer space)");
    EXPECT_EQ(TransientSendWriter::DescribeSendError(12345), "error 12345");
    EXPECT_TRUE(TransientSendWriter::IsTransient(EINTR));
    EXPECT_FALSE(TransientSendWriter::IsTransient(ECONNRESET));
}

}  // namespace
}  // namespace quillet::transport
