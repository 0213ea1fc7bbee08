#include "live/platforms/platforms_on_request.h"

#include "live/platforms/platforms_dialog.h"

namespace tandra {

void runAddPlatform(QWidget* parent, const QJsonObject& mainCanvas, const QJsonObject& verticalCanvas) {
    PlatformsDialog dialog(mainCanvas, parent, verticalCanvas);
    dialog.exec();
}

}  // namespace tandra
