#include "quillet/golive/quillet_group.h"

#include <utility>

#include "live/handle_output.h"

namespace tandra::quillet {

// The encode and the clock's group that feeds it, as the live control starts its own.
std::shared_ptr<live::SendGroup> start_quillet_group(const live::ProgramServices& services,
                                                     const live::EncodeAsk& ask,
                                                     const live::LiveCanvasInfo& canvas,
                                                     std::string& error) {
    Result<std::shared_ptr<live::LinkedEncode>> encode =
        live::start_linked_encode(ask, {}, services.engine);
    if (!encode) {
        error = encode.error().message;
        return nullptr;
    }
    auto group = std::make_shared<live::SendGroup>();
    group->canvas = output::main_canvas;
    group->ask = ask;
    group->encode = std::move(*encode);
    group->clock = services.clock;
    group->slot = std::make_shared<clock::GroupSlot>("group");
    clock::EncodeGroup feed;
    feed.encoder = std::make_shared<live::HandlePort>(group->encode);
    feed.width = ask.width;
    feed.height = ask.height;
    feed.divisor = canvas.frame_step;
    *group->slot->strict() = std::move(feed);
    services.clock->more.strict()->push_back(clock::MoreGroup{group->canvas, group->slot});
    return group;
}

void retire_quillet_group(live::SendGroup& group) {
    if (std::shared_ptr<clock::ClockShared> shared = group.clock.lock()) {
        auto more = shared->more.strict();
        std::erase_if(*more, [&](const clock::MoreGroup& entry) { return entry.group == group.slot; });
    }
    if (group.slot) {
        group.slot->strict()->reset();
    }
    if (group.encode) {
        (void)live::finish_linked(*group.encode);
    }
}

}  // namespace tandra::quillet
