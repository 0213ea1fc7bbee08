#include "window/live/gpu_notice.h"

#include <QCoreApplication>

namespace tandra::gpunotice {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::MainWindow", text);
}

QString state(const QJsonObject& render) {
    return render.value(QStringLiteral("state")).toString(QStringLiteral("ok"));
}

}  // namespace

QString key(const QJsonObject& render) {
    return state(render) + QLatin1Char('|') + render.value(QStringLiteral("reason")).toString() +
           QLatin1Char('|') + QString::number(render.value(QStringLiteral("attempt")).toInt());
}

Lines lines(const QJsonObject& render, const QString& now) {
    const QString reason = render.value(QStringLiteral("reason")).toString();
    const QString what = state(render);
    if (what == QLatin1String("recovering")) {
        return {tr("The graphics card stopped drawing. Studio is restarting it (try %1 of %2)…")
                    .arg(render.value(QStringLiteral("attempt")).toInt())
                    .arg(render.value(QStringLiteral("of")).toInt()),
                tr("Your stream and recording keep their last picture for a few seconds meanwhile. "
                   "What happened: %1")
                    .arg(reason)};
    }
    if (what == QLatin1String("recovered")) {
        return {tr("The graphics card failed and Studio restarted it at %1. Everything kept going.").arg(now),
                tr("Viewers may have seen the picture hold for a few seconds. What happened: %1").arg(reason)};
    }
    if (what == QLatin1String("ended")) {
        return {tr("The graphics card stopped drawing and couldn't be restarted, so Studio ended your "
                   "stream and recording."),
                tr("Viewers were told the stream ended instead of seeing a frozen picture, and your "
                   "recording was saved. Restarting Studio (or the computer) usually brings the card "
                   "back before you go live again. What happened: %1")
                    .arg(reason)};
    }
    return {};
}

}  // namespace tandra::gpunotice
