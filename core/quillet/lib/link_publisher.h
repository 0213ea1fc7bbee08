#pragma once
// The Quillet sink's publisher over a Quillet link: frames go to the link's feeding, keyframe
// requests pass both ways, the audio tracks' details come from the output's details board, and
// the link's own status record is what the sink's status shows. The link carries video and
// audio only: timed metadata records are not sent.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "output/sink/quillet/quillet_publisher.h"
#include "quillet/lib/meta_board.h"
#include "quillet/lib/quillet_link.h"

namespace tandra::quillet {

class LinkPublisher final : public output::QuilletPublisher {
  public:
    // Starts the link. `details`, when given, is the board of the audio tracks' details.
    LinkPublisher(QuilletLinkSettings settings, std::shared_ptr<MetaBoard> details = nullptr);
    ~LinkPublisher() override;

    void send_video(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us,
                    bool keyframe) override;
    void send_audio(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us) override;
    void send_metadata(uint64_t track, const output::MetadataRecord& record) override;
    output::QuilletFigures poll_figures() override;
    void publish_status(const output::QuilletFigures& figures,
                        output::SinkStatus& status) const override;
    void close() override;

  private:
    void pass_requests();
    void take_details();

    std::vector<std::string> audio_names_;
    std::shared_ptr<MetaBoard> details_;
    uint64_t details_seen_ = 0;
    std::optional<LinkHandle> link_;
    QuilletLinkStatus last_;
};

// The sink's figures from the link's status.
output::QuilletFigures figures_of(const QuilletLinkStatus& status);

}  // namespace tandra::quillet
