#include "selftest/hooks/mixer/viewer_mix_picture.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

constexpr int kPictureMs = 900;

}  // namespace

HookRow viewerMixPictureHook() {
    HookRow row;
    row.name = QStringLiteral("--viewer-mix");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& protocol) {
        if (frame.client == nullptr || frame.window == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        QSettings().setValue(QStringLiteral("destinations/orbisk/protocol"),
                             protocol == QLatin1String("whip") ? QStringLiteral("whip") : QStringLiteral("quillet"));
        auto* dialog = new QuilletMixDialog(*frame.client, [] { return false; }, frame.window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QString chosen = switchValue(frame.arguments, QStringLiteral("--viewer-mix-select"));
        if (!chosen.isEmpty()) {
            dialog->selectSources(chosen.split(QLatin1Char(','), Qt::SkipEmptyParts));
        }
        if (const QSize size = switchSize(frame.arguments, QStringLiteral("--viewer-mix-size")); size.isValid()) {
            dialog->resize(size);
        }
        dialog->show();
        QTimer::singleShot(kPictureMs, frame.app, [shown = QPointer<QWidget>(dialog), path = frame.picturePath] {
            endRun(saveGuardedPictureAndExit(shown, path));
        });
    };
    return row;
}

}  // namespace tandra::selftest
