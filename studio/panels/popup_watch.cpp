#include "panels/popup_watch.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "core/core_client.h"
#include "mixer/apps/application_audio_popup.h"

namespace tandra {

void watchCore(CoreClient& client, QObject* popup) {
    if (popup == nullptr || popup->property("tandraWatchesCore").toBool()) {
        return;
    }
    popup->setProperty("tandraWatchesCore", true);
    QObject::connect(&client, &CoreClient::changed, popup,
                     [&client, watched = QPointer<QObject>(popup), folder = client.folder()] {
                         auto* widget = qobject_cast<QWidget*>(watched.data());
                         if (widget == nullptr) {
                             return;
                         }
                         if (client.folder() != folder) {
                             widget->close();
                             return;
                         }
                         const auto* chooser = qobject_cast<ApplicationAudioPopup*>(widget);
                         const QString target = chooser ? chooser->ownerKey() : QString();
                         if (!target.isEmpty() && client.readers().source(target).isEmpty()) {
                             widget->close();
                         }
                     });
}

}  // namespace tandra
