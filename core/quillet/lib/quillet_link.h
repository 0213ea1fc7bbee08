#pragma once
// A Quillet link: one output's H.264 video and Opus audio published to an Orbisk ingest. The
// owner starts it, feeds it every encoded frame (each track through its pacer), forwards the
// audio tracks' details, reads its status, takes its keyframe requests, asks it to reconnect and
// stops it. The thread "tandra-quillet" keeps a session going underneath.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/thread.h"
#include "quillet/lib/link_settings.h"
#include "quillet/lib/link_shared.h"
#include "quillet/lib/link_status.h"

namespace tandra::quillet {

class LinkHandle {
  public:
    LinkHandle(std::shared_ptr<LinkShared> shared, std::optional<NamedThread> thread);
    LinkHandle(LinkHandle&&) noexcept = default;
    // Stops the link this handle had first.
    LinkHandle& operator=(LinkHandle&& other) noexcept;
    // Tells the link to stop and waits for its thread.
    ~LinkHandle();

    LinkShared& shared() const { return *shared_; }
    bool has_thread() const { return thread_.has_value(); }

  private:
    friend QuilletLinkStatus stop_link(LinkHandle handle);
    void end();

    std::shared_ptr<LinkShared> shared_;
    std::optional<NamedThread> thread_;
};

// Makes the pacers and the shared state and starts the link thread. A thread that cannot be
// started leaves a link that says so: its state is Failed with the reason, and fed frames only
// count as unsent.
LinkHandle start_link(QuilletLinkSettings settings);

void feed_video(const LinkHandle& link, size_t track, std::span<const uint8_t> access_unit,
                int64_t time_us, bool keyframe);
void feed_audio(const LinkHandle& link, size_t track, std::span<const uint8_t> packet,
                int64_t time_us);
void update_audio_details(const LinkHandle& link, size_t track, TrackDetails details);
QuilletLinkStatus link_status(const LinkHandle& link);
bool take_keyframe_request(const LinkHandle& link);
void request_reconnect(const LinkHandle& link);
// Stops the link, waits for its thread and gives its final status.
QuilletLinkStatus stop_link(LinkHandle handle);

}  // namespace tandra::quillet
