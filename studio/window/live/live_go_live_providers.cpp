// What the Go live window asks of the main window: the audio routing plan, the viewer-mix card,
// the silent-sound hint and the editor of a saved platform.

#include "window/live/live_control.h"

#include <QFrame>
#include <QPointer>

#include <memory>

#include "core/core_client.h"
#include "live/go_live_dialog.h"
#include "live/info/stream_info_editor.h"
#include "live/mix/quillet_mix_dialog.h"
#include "live/mix/quillet_summary.h"
#include "live/platforms/platforms_dialog.h"
#include "window/live/destinations.h"
#include "window/main_window.h"

namespace tandra {

void LiveControl::installGoLiveProviders() {
    QPointer<LiveControl> self(this);
    GoLiveDialog::setAudioPlanSource([self] {
        return self ? self->core_.audioRouting(false) : QJsonObject();
    });
    GoLiveDialog::setViewerMixCard([self](QWidget* parent) -> QWidget* {
        if (!self) {
            return nullptr;
        }
        QPointer<LiveControl> live = self;
        return makeQuilletSummary(
            self->core_,
            [live] {
                if (live) {
                    showQuilletMix(live->window_, live->core_, [live] { return live && live->isLive(); });
                }
            },
            parent);
    });
    StreamInfoEditor::setSaveTargetsChanged([self] {
        if (self) {
            self->publishRemoteState();
        }
    });
    GoLiveDialog::setSilentSoundCheck([self] { return self ? self->silentHint() : QString(); });
    GoLiveDialog::setDestinationEditor([self](const QString& platformId, QWidget* parent) {
        if (!self) {
            return QJsonObject();
        }
        QJsonObject saved;
        for (const QJsonValue& one : destinations::savedPlatforms()) {
            if (one.toObject().value(QStringLiteral("id")).toString() == platformId) {
                saved = one.toObject();
                break;
            }
        }
        if (saved.isEmpty()) {
            return QJsonObject();
        }
        std::unique_ptr<PlatformsDialog> editor(PlatformsDialog::openEditor(
            saved, self->core_.readers().mainCanvas(), parent, self->core_.readers().activeVerticalCanvas()));
        if (editor->exec() != QDialog::Accepted || !self) {
            return QJsonObject();
        }
        self->refreshDestinations();
        for (const QJsonValue& one : destinations::savedPlatforms()) {
            if (one.toObject().value(QStringLiteral("id")).toString() == platformId) {
                return one.toObject();
            }
        }
        return QJsonObject();
    });
}

silentsound::Verdict LiveControl::silentSound() const {
    return silentsound::now(core_);
}

QString LiveControl::silentHint() const {
    const QString waiting = silentsound::message(silentSound());
    return waiting.isEmpty() ? QString() : waiting + QLatin1Char('\n') + silentsound::hint();
}

}  // namespace tandra
