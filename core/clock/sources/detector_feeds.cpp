#include "clock/sources/detector_feeds.h"

#include <algorithm>

namespace tandra::clock {
namespace {

Uuid target_of(const AutomationPictureHub& hub, const Uuid& id) {
    return hub.link_target(id).value_or(id);
}

bool same_picture(const std::weak_ptr<const void>& kept, const std::shared_ptr<const void>& now) {
    // Compared by ownership, not address: a new picture that happens to reuse the memory of a
    // freed one is still new.
    return now && !kept.expired() && !kept.owner_before(now) && !now.owner_before(kept);
}

}  // namespace

std::shared_ptr<const void> frame_identity(const SourceFrame& frame) {
    if (const auto* decoded = std::get_if<DecodedSourcePicture>(&frame.picture)) {
        return decoded->picture;
    }
    return std::get<BgraSourcePicture>(frame.picture).pixels;
}

DetectorPictureSize detector_picture_size(uint32_t width, uint32_t height, bool block) {
    constexpr uint32_t most_lines = 1080;
    if (block || height <= most_lines) {
        return {width, height};
    }
    uint64_t scaled = uint64_t{width} * most_lines / height;
    if (scaled < 3) {
        scaled = 2;
    }
    return {static_cast<uint32_t>(scaled & ~uint64_t{1}), most_lines};
}

void feed_detector_pictures(FedSequences& fed, const SourceFrameQueries& frames,
                            AutomationPictureHub& hub) {
    for (const Uuid& id : hub.watched_sources()) {
        const std::optional<SourceFrame> frame = frames.current_frame(target_of(hub, id));
        if (!frame) {
            continue;
        }
        if (auto known = fed.find(id); known != fed.end() && known->second == frame->sequence) {
            continue;
        }
        const bool block = std::holds_alternative<BgraSourcePicture>(frame->picture);
        const auto [width, height] =
            block ? DetectorPictureSize{std::get<BgraSourcePicture>(frame->picture).width,
                                        std::get<BgraSourcePicture>(frame->picture).height}
                  : detector_picture_size(std::get<DecodedSourcePicture>(frame->picture).width,
                                          std::get<DecodedSourcePicture>(frame->picture).height,
                                          false);
        hub.store_detector_picture(id, width, height, *frame, block);
        fed[id] = frame->sequence;
    }
}

std::vector<std::string> note_picture_changes(NotedPictures& noted,
                                              const SourceFrameQueries& frames,
                                              AutomationPictureHub* hub) {
    std::vector<std::string> problems;
    const std::vector<Uuid> wanted = hub ? hub->noted_sources() : std::vector<Uuid>{};
    std::erase_if(noted, [&](const auto& entry) {
        return std::ranges::find(wanted, entry.first) == wanted.end();
    });
    for (const Uuid& id : wanted) {
        const Uuid target = target_of(*hub, id);
        const uint64_t marker = frames.picture_marker(target);
        if (marker == 0) {
            continue;
        }
        const auto known = noted.find(id);
        if (known != noted.end() && known->second.marker == marker) {
            continue;
        }
        const std::optional<SourceFrame> frame = frames.current_frame(target);
        const std::shared_ptr<const void> identity =
            frame ? frame_identity(*frame) : std::shared_ptr<const void>{};
        std::optional<uint64_t> fingerprint;
        if (frame && !(known != noted.end() && same_picture(known->second.picture, identity))) {
            if (const auto* decoded = std::get_if<DecodedSourcePicture>(&frame->picture)) {
                if (decoded->line_size == 0 || decoded->first_plane == nullptr) {
                    problems.push_back("a decoded picture of " + uuid_text(id) +
                                       " has no line size; it is not fingerprinted");
                    noted[id] = NotedPicture{marker, {}};  // said once, not on every frame
                    continue;
                }
                const uint64_t row_bytes =
                    uint64_t{decoded->width} * (decoded->two_byte_samples ? 2 : 1);
                fingerprint = hub->picture_fingerprint(decoded->first_plane, decoded->line_size,
                                                       row_bytes, decoded->height);
            } else {
                const auto& block = std::get<BgraSourcePicture>(frame->picture);
                const uint64_t row_bytes = uint64_t{block.width} * 4;
                if (!block.pixels || block.pixels->size() < row_bytes * block.height) {
                    problems.push_back("a picture of " + uuid_text(id) +
                                       " is shorter than its size; it is not fingerprinted");
                    noted[id] = NotedPicture{marker, {}};
                    continue;
                }
                fingerprint = hub->picture_fingerprint(block.pixels->data(), row_bytes, row_bytes,
                                                       block.height);
            }
        }
        hub->note_picture(id, fingerprint.has_value(), fingerprint);
        noted[id] = NotedPicture{marker, identity};
    }
    return problems;
}

}  // namespace tandra::clock
