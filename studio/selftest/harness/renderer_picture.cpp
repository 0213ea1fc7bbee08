#include "selftest/harness/renderer_picture.h"

#include <QThread>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"

namespace tandra::selftest {

std::optional<QImage> rendererPicture(PreviewWidget& preview, CoreClient& client, int width, int height, int tries,
                                      int pauseMs) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int read = 0; read < tries; ++read) {
        preview.initGpu();
        if (core_renderer_snapshot(preview.renderer(), client.handle(), width, height, picture.bits(),
                                   static_cast<uint64_t>(picture.sizeInBytes())) == 0) {
            return picture;
        }
        QThread::msleep(pauseMs);
    }
    return std::nullopt;
}

}  // namespace tandra::selftest
