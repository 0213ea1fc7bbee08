// The data of one outgoing QUIC stream, kept until the peer acknowledged it: ngtcp2 does not copy
// stream data and resends lost data from the application's memory, so every queued piece stays
// where it is until it is acknowledged whole.
#pragma once

#include <ngtcp2/ngtcp2.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quillet::transport::ngtcp2 {

class SendBuffer {
public:
    void Append(std::string_view bytes) {
        if (bytes.empty()) return;
        chunks_.emplace_back(bytes);
        end_ += bytes.size();
    }
    // Up to `room` vectors over the bytes not yet handed to the connection; their count.
    size_t Unwritten(ngtcp2_vec* vecs, size_t room) const {
        size_t count = 0;
        uint64_t offset = base_;
        for (const std::string& chunk : chunks_) {
            const uint64_t chunk_end = offset + chunk.size();
            if (chunk_end > written_ && count < room) {
                const size_t skip = written_ > offset ? static_cast<size_t>(written_ - offset) : 0;
                vecs[count].base = reinterpret_cast<uint8_t*>(const_cast<char*>(chunk.data())) + skip;
                vecs[count].len = chunk.size() - skip;
                ++count;
            }
            offset = chunk_end;
        }
        return count;
    }
    void Written(uint64_t bytes) { written_ += bytes; }
    // Acknowledged through `offset`: whole chunks before it are released.
    void Acked(uint64_t offset) {
        if (offset > acked_) acked_ = offset;
        while (!chunks_.empty() && base_ + chunks_.front().size() <= acked_) {
            base_ += chunks_.front().size();
            chunks_.pop_front();
        }
    }
    uint64_t unwritten() const { return end_ - written_; }
    uint64_t unacknowledged() const { return end_ - acked_; }

    bool fin = false;          // FIN asked for after the data
    bool fin_written = false;

private:
    std::deque<std::string> chunks_;
    uint64_t base_ = 0;     // stream offset of chunks_.front()[0]
    uint64_t end_ = 0;      // offset after the last queued byte
    uint64_t written_ = 0;  // offset up to which the connection has the data
    uint64_t acked_ = 0;    // offset up to which the peer acknowledged it
};

}  // namespace quillet::transport::ngtcp2
