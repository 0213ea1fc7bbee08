#include "clock/delivery/encode_group.h"

#include <string>
#include <utility>

namespace tandra::clock {

namespace {

// Every group slot answers a broken lock as "group": the question is the same whichever slot
// it is asked of.
GroupSlot::Guard take_group(GroupSlot& slot) {
    try {
        return slot.strict();
    } catch (const BrokenLock&) {
        throw BrokenLock("group: a thread failed while holding this lock");
    }
}

bool frame_is_due(const EncodeGroup& group, uint64_t frame_no) {
    if (group.rebase || group.first_frame == frame_unset) {
        return true;
    }
    return (frame_no - group.first_frame) % frame_divisor(group) == 0;
}

TextureRequest request_of(const EncodeGroup& group) {
    if (!takes_nv12(group) || !group.encoder) {
        return {};
    }
    TextureRequest request = group.encoder->texture_request();
    if (request.mode == 0) {
        request.sizes.clear();
    }
    return request;
}

// The offer's textures in the order the encoder asks for them; nothing unless every one is there.
std::optional<std::vector<SharedTexture>> matching_textures(const PictureOffer& offer,
                                                            const TextureRequest& request) {
    std::vector<SharedTexture> found;
    for (const FrameSize& wanted : request.sizes) {
        const SharedTexture* match = nullptr;
        for (const SharedTexture& texture : offer.textures) {
            if (texture.width == wanted.width && texture.height == wanted.height) {
                match = &texture;
                break;
            }
        }
        if (!match) {
            return std::nullopt;
        }
        found.push_back(*match);
    }
    return found;
}

void send(EncodeGroup& group, EncoderFrame frame) {
    if (group.encoder) {
        group.encoder->send_frame(std::move(frame));
    }
}

}  // namespace

uint64_t frame_divisor(const EncodeGroup& group) {
    return group.divisor == 0 ? 1 : group.divisor;  // a zero would divide by zero
}

bool nv12_sides(uint32_t width, uint32_t height) {
    return width % 2 == 0 && height % 2 == 0;
}

bool takes_nv12(const EncodeGroup& group) {
    return nv12_sides(group.width, group.height);
}

uint64_t expected_picture_length(const EncodeGroup& group) {
    const uint64_t area = uint64_t{group.width} * group.height;
    return takes_nv12(group) ? area * 3 / 2 : area * 4;
}

std::optional<FrameSize> group_takes_frame(GroupSlot& slot, const TickSnapshot& snapshot,
                                           uint64_t frame_no) {
    auto guard = take_group(slot);
    if (!guard->has_value() || !frame_is_due(**guard, frame_no)) {
        return std::nullopt;
    }
    const EncodeGroup& group = **guard;
    const TextureRequest request = request_of(group);
    const bool can_repeat =
        request.mode == textures_alone_mode
            ? group.last_textures && group.last_textures_marker == snapshot.program_marker
            : group.last_picture && group.last_picture_marker == snapshot.program_marker;
    if (can_repeat && !snapshot.animating) {
        return std::nullopt;
    }
    return FrameSize{group.width, group.height};
}

bool feed_encode_group(GroupSlot& slot, const TickSnapshot& snapshot, uint64_t frame_no,
                       GridInstant pts, const std::vector<PictureOffer>& offers,
                       const SpotDrawer& draw_on_spot) {
    auto guard = take_group(slot);
    if (!guard->has_value()) {
        return false;
    }
    EncodeGroup& group = **guard;
    if (!frame_is_due(group, frame_no)) {
        return false;
    }
    if (group.rebase) {
        group.first_frame = frame_no;
        group.index_base = group.next_index;
        group.rebase = false;
    } else if (group.first_frame == frame_unset) {
        group.first_frame = frame_no;
    }
    const uint64_t index = group.index_base + (frame_no - group.first_frame) / frame_divisor(group);
    const bool nv12 = takes_nv12(group);
    const uint64_t marker = snapshot.program_marker;

    const PictureOffer* offer = nullptr;
    for (const PictureOffer& candidate : offers) {
        if (candidate.size == FrameSize{group.width, group.height}) {
            offer = &candidate;
            break;
        }
    }
    SharedPicture picture;
    if (offer && offer->picture && offer->picture->size() == expected_picture_length(group)) {
        picture = offer->picture;
    }
    const TextureRequest request = request_of(group);
    std::optional<std::vector<SharedTexture>> textures;
    if (offer && !request.sizes.empty()) {
        textures = matching_textures(*offer, request);
    }

    auto sent = [&] {
        group.next_index = index + 1;
        group.last_frame = frame_no;
        return true;
    };
    if (textures && (picture || request.mode == textures_alone_mode)) {
        if (picture) {
            group.last_picture = picture;
            group.last_picture_marker = marker;
        }
        group.last_textures = *textures;
        group.last_textures_marker = marker;
        send(group, {*textures, pts, picture, index, true});
        return sent();
    }
    if (!textures && request.mode == textures_alone_mode && !picture && !snapshot.animating &&
        group.last_textures && group.last_textures_marker == marker) {
        if (group.encoder) {
            group.encoder->send_textures(*group.last_textures, pts, index);
        }
        return sent();
    }
    if (picture) {
        group.last_picture = picture;
        group.last_picture_marker = marker;
        send(group, {{}, pts, picture, index, nv12});
        return sent();
    }
    if (group.last_picture && group.last_picture_marker == marker && !snapshot.animating) {
        send(group, {{}, pts, group.last_picture, index, nv12});
        return sent();
    }
    if (!draw_on_spot) {
        return false;
    }
    Result<SharedPicture> drawn = draw_on_spot(group.width, group.height, nv12);
    if (!drawn || !*drawn) {
        return false;
    }
    group.last_picture = *drawn;
    group.last_picture_marker = marker;
    send(group, {{}, pts, *drawn, index, nv12});
    return sent();
}

}  // namespace tandra::clock
