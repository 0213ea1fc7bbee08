#pragma once
// The program as the preview's renderer draws it, read into a picture of the size asked. The
// renderer may still be starting, so the read is tried again after a pause until it draws.

#include <QImage>

#include <optional>

namespace tandra {
class CoreClient;
class PreviewWidget;
}  // namespace tandra

namespace tandra::selftest {

// None when the preview has no renderer or it never drew within `tries` reads.
std::optional<QImage> rendererPicture(PreviewWidget& preview, CoreClient& client, int width, int height, int tries,
                                      int pauseMs);

}  // namespace tandra::selftest
