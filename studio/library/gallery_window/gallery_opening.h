#pragma once
// The one gallery window of the process: made over the main window on the first request with the
// studio's own services, deleted when closed, shown, raised and activated on every request.

#include <QString>

#include <functional>

class QWidget;

namespace tandra {

class CoreClient;
class GalleryDialog;

struct GalleryOpening {
    QWidget* window = nullptr;
    CoreClient* core = nullptr;
    std::function<void(const QString& text, int msec)> toast;
    // The header bar's mark of plug-in updates.
    std::function<void(int count)> pluginUpdates;
};

GalleryDialog* openGallery(const GalleryOpening& opening);

}  // namespace tandra
