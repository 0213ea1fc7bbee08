#include "render/generated/chat_overlay/live/process_chat_overlay_step.h"

#include <memory>
#include <utility>

#include "chat/chat_services.h"
#include "chat/image_workers.h"
#include "media/capture/source_sound_board.h"
#include "render/generated/chat_overlay/live/alert_sound_decoding.h"
#include "render/generated/chat_overlay/live/local_chat_pictures.h"

namespace tandra::chat_overlay {

LiveSourceStep process_chat_overlay_step(render::TextEngineOptions options) {
    struct Lazy {
        render::TextEngineOptions options;
        std::unique_ptr<render::TextEngine> engine;
        LiveSourceStep step;
    };
    auto lazy = std::make_shared<Lazy>(Lazy{std::move(options), nullptr, {}});
    return [lazy](const ModelState& snapshot, render::SourceStepCall& call,
                  const render::LivePictureContext& context) {
        if (call.source.type_id != chat_overlay_type) {
            return;
        }
        if (!lazy->step) {
            // Fonts are loaded only once an overlay is drawn.
            lazy->engine = std::make_unique<render::TextEngine>(new_text_engine(lazy->options));
            chat::ChatServices& chat = chat::process_chat_services();
            // Web and local pictures are read on picture threads of their own.
            chat.images.use_loaders({chat::worker_loader(read_web_chat_picture, 4),
                                     chat::worker_loader(read_local_chat_picture, 2)});
            // Alert sounds go out through the sound board under the overlay's id, as a media
            // source's sound does, so the open core's mixer hears them as the source's own;
            // a file that cannot be played is told in the source's status.
            lazy->step = chat_overlay_live_step({chat.bus, chat.images, chat.emotes, *lazy->engine},
                                                {decode_alert_sound, push_source_sound});
        }
        lazy->step(snapshot, call, context);
    };
}

}  // namespace tandra::chat_overlay
