#include "shell/settings_seed.h"

#include "shell/eula.h"

namespace tandra::identity {

bool hasEarlierInstall() {
    return eula::isExistingInstall();
}

void seedHeadphonesOnAirDefault(QSettings& settings, bool earlierInstall) {
    const QString key = QStringLiteral("audio/headphones_on_air");
    if (!settings.contains(key)) {
        settings.setValue(key, !earlierInstall);
    }
}

}  // namespace tandra::identity
