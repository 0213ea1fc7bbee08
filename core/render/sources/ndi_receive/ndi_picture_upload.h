#pragma once
// An NDI frame put on its source's picture on the card. The frame's rows are checked against its
// size before anything is read, and a frame that does not hold them is dropped (the last picture
// stays).

#include "render/sources/live/live_pictures.h"
#include "render/sources/ndi_receive/ndi_receiver.h"

namespace tandra::render {

// False when the frame was dropped or the card has no picture for it.
bool upload_ndi_picture(const LivePictureContext& context, LiveRecord& record,
                        const NdiVideoFrame& frame);

}  // namespace tandra::render
