#include "library/gallery_window/gallery_opening.h"

#include <QPointer>

#include "library/gallery_window/gallery_dialog.h"

namespace tandra {

GalleryDialog* openGallery(const GalleryOpening& opening) {
    static QPointer<GalleryDialog> shown;
    if (!shown && opening.core != nullptr) {
        shown = new GalleryDialog(studioGalleryServices(*opening.core, {}, opening.toast), opening.window);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        if (opening.pluginUpdates) {
            QObject::connect(shown, &GalleryDialog::pluginUpdatesChanged, shown,
                             [update = opening.pluginUpdates](int count) { update(count); });
        }
    }
    if (shown) {
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
    return shown;
}

}  // namespace tandra
