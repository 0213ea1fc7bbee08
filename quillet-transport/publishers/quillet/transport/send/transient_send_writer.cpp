#include "quillet/transport/send/transient_send_writer.h"

#include <cerrno>
#include <string>

#include "quillet/log/log_sink.h"

namespace quillet::transport {
namespace {

constexpr int64_t kFirstInterval = 1000;
constexpr int64_t kLongestInterval = 64000;
constexpr int64_t kGiveUpAfter = 2'000'000;
constexpr int64_t kSummaryEvery = 60'000'000;
constexpr uint64_t kFullReports = 5;

struct ErrorName {
    int code;
    const char* name;
    const char* text;
};

constexpr ErrorName kErrorNames[] = {
    {EINTR, "EINTR", "interrupted"},
    {EACCES, "EACCES", "permission denied"},
    {EAGAIN, "EAGAIN", "would block"},
    {EMSGSIZE, "EMSGSIZE", "message too long"},
    {EADDRNOTAVAIL, "EADDRNOTAVAIL", "address not available"},
    {ENETDOWN, "ENETDOWN", "network is down"},
    {ENETUNREACH, "ENETUNREACH", "network unreachable"},
    {ECONNRESET, "ECONNRESET", "connection reset"},
    {ECONNREFUSED, "ECONNREFUSED", "connection refused"},
    {ENOBUFS, "ENOBUFS", "no buffer space"},
    {EHOSTUNREACH, "EHOSTUNREACH", "host unreachable"},
};

}  // namespace

TransientSendWriter::TransientSendWriter(std::unique_ptr<PacketWriter> inner, Clock clock)
    : inner_(std::move(inner)), clock_(std::move(clock)) {}

bool TransientSendWriter::IsTransient(int error_code) {
    return error_code == EINTR || error_code == EAGAIN || error_code == EWOULDBLOCK ||
           error_code == ENOBUFS;
}

std::string TransientSendWriter::DescribeSendError(int error_code) {
    if (error_code == EWOULDBLOCK) {
        error_code = EAGAIN;
    }
    for (const ErrorName& e : kErrorNames) {
        if (e.code == error_code) {
            return std::string(e.name) + " (" + std::to_string(e.code) + ", " + e.text + ")";
        }
    }
    return "error " + std::to_string(error_code);
}

WriteResult TransientSendWriter::WritePacket(const uint8_t* data, size_t length,
                                             const PacketPath& path, const PacketParams& params) {
    if (held_) {
        return WriteResult{WriteStatus::kBlocked, held_->error};
    }
    const WriteResult result = inner_->WritePacket(data, length, path, params);
    if (result.status != WriteStatus::kError) {
        return result;
    }
    if (!IsTransient(result.error_code)) {
        last_hard_error_ = result.error_code;
        return result;
    }
    const int64_t now = clock_();
    held_ = std::make_unique<HeldPacket>();
    held_->bytes.assign(data, data + length);
    held_->path = path;
    held_->params = params;
    held_->first_refusal = now;
    held_->next_retry = now + kFirstInterval;
    held_->interval = kFirstInterval;
    held_->error = result.error_code;
    refusals_ += 1;
    held_count_ += 1;
    last_transient_error_ = result.error_code;
    if (reports_ < kFullReports) {
        log::EmitLog(log::kWarning,
                     "[qlp] send: the OS refused a " + std::to_string(length) +
                         "-byte packet: " + DescribeSendError(result.error_code) +
                         ". A local, temporary condition, not a disconnect: holding the packet "
                         "and resending it");
    }
    return WriteResult{WriteStatus::kBlockedDataBuffered, result.error_code};
}

bool TransientSendWriter::IsWriteBlocked() const {
    return held_ != nullptr || inner_->IsWriteBlocked();
}

void TransientSendWriter::SetWritable() { inner_->SetWritable(); }

std::optional<int64_t> TransientSendWriter::NextRetryTime() const {
    if (!held_) {
        return std::nullopt;
    }
    return held_->next_retry;
}

int TransientSendWriter::RetryHeld(int64_t now_us) {
    if (!held_) {
        summary_check(now_us);
        return kNothing;
    }
    if (now_us < held_->next_retry) {
        return kNothing;
    }
    if (inner_->IsWriteBlocked()) {
        held_->next_retry = now_us + held_->interval;
        return kStillHeld;
    }
    held_->resends += 1;
    const WriteResult result =
        inner_->WritePacket(held_->bytes.data(), held_->bytes.size(), held_->path, PacketParams{});
    const char* outcome = nullptr;
    switch (result.status) {
        case WriteStatus::kOk:
            sent_after_hold_ += 1;
            outcome = "sent";
            break;
        case WriteStatus::kError:
            if (!IsTransient(result.error_code)) {
                last_hard_error_ = result.error_code;
                held_.reset();
                return kHardError;
            }
            refusals_ += 1;
            last_transient_error_ = result.error_code;
            held_->error = result.error_code;
            break;
        case WriteStatus::kBlocked:
        case WriteStatus::kBlockedDataBuffered:
            break;
    }
    if (outcome == nullptr) {
        if (now_us - held_->first_refusal < kGiveUpAfter) {
            held_->interval = std::min(held_->interval * 2, kLongestInterval);
            held_->next_retry = now_us + held_->interval;
            return kStillHeld;
        }
        dropped_ += 1;
        if (reports_ >= kFullReports) {
            summary_dropped_ += 1;
        }
        outcome = "dropped";
    }
    report_outcome(outcome, now_us);
    held_.reset();
    return kHoldEnded;
}

void TransientSendWriter::report_outcome(const char* outcome, int64_t now_us) {
    const int64_t held_ms = (now_us - held_->first_refusal) / 1000;
    longest_hold_ms_ = std::max(longest_hold_ms_, held_ms);
    if (reports_ >= kFullReports) {
        summary_count_ += 1;
        summary_longest_ms_ = std::max(summary_longest_ms_, held_ms);
        return;
    }
    reports_ += 1;
    std::string line = std::string("[qlp] send: held packet ") + outcome + " after " +
                       std::to_string(held_ms) + " ms (" + std::to_string(held_->resends) +
                       " resend" + (held_->resends == 1 ? "" : "s") + ", " +
                       DescribeSendError(held_->error) + ")";
    if (reports_ == kFullReports) {
        line += "; further ones are summarized once a minute";
    }
    const bool sent = std::string_view(outcome) == "sent";
    log::EmitLog(sent ? log::kInfo : log::kWarning, line);
}

void TransientSendWriter::summary_check(int64_t now_us) {
    if (summary_count_ == 0 || now_us < next_summary_) {
        return;
    }
    log::EmitLog(log::kWarning,
                 "[qlp] send: " + std::to_string(summary_count_) +
                     " more time(s) the OS refused a packet for a moment (longest " +
                     std::to_string(summary_longest_ms_) + " ms, " +
                     std::to_string(summary_dropped_) + " given up as lost; last " +
                     DescribeSendError(last_transient_error_) + "); the session carried on");
    summary_count_ = 0;
    summary_dropped_ = 0;
    summary_longest_ms_ = 0;
    next_summary_ = now_us + kSummaryEvery;
}

}  // namespace quillet::transport
