#include "widgets/duration_text.h"

#include <QCoreApplication>

namespace tandra {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

QString durationText(qint64 ms) {
    if (ms >= 3600000 && ms % 3600000 == 0) {
        return ms == 3600000 ? tr("1 hour") : tr("%1 hours").arg(ms / 3600000);
    }
    if (ms >= 60000 && ms % 60000 == 0) {
        return ms == 60000 ? tr("1 minute") : tr("%1 minutes").arg(ms / 60000);
    }
    if (ms % 1000 != 0) {
        return tr("%1 seconds").arg(QString::number(static_cast<double>(ms) / 1000.0, 'g', 6));
    }
    return ms == 1000 ? tr("1 second") : tr("%1 seconds").arg(ms / 1000);
}

}  // namespace tandra
