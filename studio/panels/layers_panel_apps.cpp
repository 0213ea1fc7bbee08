// The layers dock's application audio entry: the chooser of running and installed applications,
// whose first pick adds a source that captures that application's sound and whose later picks
// point that same source at the application picked then.

#include <QPointer>

#include <memory>

#include "core/core_client.h"
#include "mixer/apps/application_audio_popup.h"
#include "panels/layers_panel.h"
#include "panels/popup_watch.h"
#include "panels/source_application.h"
#include "theme/theme_manager.h"

namespace tandra {

ApplicationAudioPopup* LayersPanel::showApplicationAudioPicker(const QPoint& at,
                                                               ApplicationSources sources) {
    const ApplicationSources standard = standardApplicationSources();
    if (!sources.running) {
        sources.running = standard.running;
    }
    if (!sources.installed) {
        sources.installed = standard.installed;
    }
    // Shared by every call of the pick handler the popup holds.
    auto created = std::make_shared<QString>();
    auto shown = std::make_shared<QPointer<ApplicationAudioPopup>>();
    auto onPick = [this, created, shown](const QJsonObject& application) {
        if (shown->isNull()) {
            *shown = ApplicationAudioPopup::current();
        }
        if (!created->isEmpty() && !core_.readers().source(*created).isEmpty()) {
            setSourceApplication(core_, *created, application);
            return;
        }
        // Application sound needs no permission of this system's: the source is made at once.
        QSet<QString> before;
        for (const QJsonValue& value : core_.readers().collection().value("sources").toArray()) {
            before.insert(value.toObject().value("id").toString());
        }
        if (!addSource(applicationAudioRequest(core_.readers(), application))) {
            return;
        }
        for (const QJsonValue& value : core_.readers().collection().value("sources").toArray()) {
            const QJsonObject source = value.toObject();
            const QString id = source.value("id").toString();
            if (!before.contains(id) &&
                source.value("type_id").toString() == QLatin1String("tandra.audio_output")) {
                *created = id;
                if (!shown->isNull()) {
                    (*shown)->setOwnerKey(id);
                }
                break;
            }
        }
    };
    ApplicationAudioPopup* popup = ApplicationAudioPopup::open(
        sources, QString(), capturedApplications(core_.readers()), onPick, QJsonObject(), this, at,
        ThemeManager::instance().icon(QStringLiteral("app-window")),
        ThemeManager::instance().icon(QStringLiteral("search")));
    popup->setStaysOpenAfterPick(true);
    watchCore(core_, popup);
    return popup;
}

}  // namespace tandra
