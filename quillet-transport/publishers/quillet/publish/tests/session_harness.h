// A publisher session over the in-memory WebTransport session, with the loop's task queue run
// by the test and an injected clock.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "quillet/coding/buffer.h"
#include "quillet/log/log_sink.h"
#include "quillet/publish/publish_session.h"
#include "quillet/transport/testing/fake_webtransport.h"

namespace quillet::publish::testing {

using Bytes = std::string;

inline Bytes varint(uint64_t v) {
    uint8_t out[9];
    const size_t n = coding::EncodeVarInt(v, out, sizeof out);
    return Bytes(reinterpret_cast<const char*>(out), n);
}

// A frame object: id delta 0, payload length, then the timestamp and the frame bytes.
inline Bytes frame_object(uint64_t timestamp, const Bytes& frame) {
    const Bytes payload = varint(timestamp) + frame;
    return Bytes(1, '\0') + varint(payload.size()) + payload;
}

inline Bytes group_header(uint64_t alias, uint64_t group) {
    return Bytes(1, '\x18') + varint(alias) + varint(group) + Bytes(1, '\x80');
}

inline Bytes framed(uint64_t type, const Bytes& body) {
    return varint(type) + Bytes(1, static_cast<char>(body.size() >> 8)) +
           Bytes(1, static_cast<char>(body.size() & 0xFF)) + body;
}

inline Bytes subscribe_message(uint64_t request_id, const std::string& name) {
    return framed(3, varint(request_id) + varint(0) + varint(0) + varint(name.size()) + name +
                         varint(0));
}

inline Bytes unsubscribe_message(uint64_t request_id) { return framed(10, varint(request_id)); }

inline Bytes subscribe_ok(uint64_t alias) {
    return framed(4, varint(alias) + Bytes("\x01\x22\x02", 3));
}

struct LogLines {
    std::vector<std::string> lines;
    static void record(void* user, uint32_t, const char* text) {
        static_cast<LogLines*>(user)->lines.emplace_back(text);
    }
    bool contains(const std::string& text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

class SessionHarness {
public:
    SessionHarness() {
        log::SetLogSink(&LogLines::record, &log_lines);
        connection = std::make_unique<transport::WtConnection>(&wt, &session);
        wt.SetVisitor(connection->MakeVisitor());
    }
    ~SessionHarness() { log::SetLogSink(nullptr, nullptr); }

    void Connect() {
        wt.visitor()->OnSessionReady();
        control = wt.opened(false).empty() ? nullptr : wt.opened(false)[0];
    }
    void ServerSetup() { control->Deliver(framed(0x2F00, "")); }
    void Ready() {
        Connect();
        ServerSetup();
    }
    void Subscribe(uint64_t rid, const std::string& name) {
        control->Deliver(subscribe_message(rid, name));
    }
    // Runs the loop's tasks until none is left.
    void Drain() {
        while (queue.size() > 0) {
            auto tasks = queue.Take();
            for (auto& t : tasks) {
                if (t) t();
            }
        }
    }
    int Publish(int handle, const Bytes& frame, uint64_t timestamp, bool keyframe) {
        return session.PublishFrame(handle, reinterpret_cast<const uint8_t*>(frame.data()),
                                    frame.size(), timestamp, keyframe, false);
    }
    SessionStats Stats() {
        SessionStats s;
        session.GetStats(&s);
        return s;
    }
    std::vector<quillet::testing::FakeStream*> Groups() { return wt.opened(true); }
    Bytes ControlWritten() const { return control ? control->written() : Bytes(); }

    LogLines log_lines;
    quillet::testing::FakeSession wt;
    transport::LoopTaskQueue queue;
    std::vector<int> statuses;
    bool refuse_posts = false;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QuilletPublishSessionIetf session{
        [this](int s) { statuses.push_back(s); },
        [this](transport::LoopTask t, transport::DropNotifierRef n, uint64_t bytes) {
            if (refuse_posts) return false;
            queue.Push(std::move(t), std::move(n), bytes);
            return true;
        },
        [this] { return now; }};
    std::unique_ptr<transport::WtConnection> connection;
    quillet::testing::FakeStream* control = nullptr;
};

}  // namespace quillet::publish::testing
