#include "live/key_state.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QStringList>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

KeyCheck describeKeyState(const QJsonObject& state, const QString& name) {
    QStringList duplicates;
    for (const QJsonValue& one : state.value(QStringLiteral("duplicate_with")).toArray()) {
        duplicates.append(one.toString());
    }
    KeyCheck check;
    QStringList reasons;
    QStringList help;
    if (state.value(QStringLiteral("missing")).toBool()) {
        reasons.append(tr("no stream key"));
        help.append(tr("%1 needs its stream key to go live. Paste it here and it's saved for next "
                       "time.")
                        .arg(name));
        check.missing = true;
    }
    if (state.value(QStringLiteral("refused")).toBool()) {
        reasons.append(tr("key refused last time"));
        help.append(tr("%1 didn't accept the saved key last time. It may have given you a new "
                       "one: paste it here.")
                        .arg(name));
    }
    if (state.value(QStringLiteral("same_as_last")).toBool()) {
        reasons.append(tr("same key as last stream"));
        help.append(tr("This is the same %1 key as your last stream. %1 usually gives a new one "
                       "each time: paste the new key here. You can still go live with this one.")
                        .arg(name));
    }
    if (!duplicates.isEmpty()) {
        const QString joined = duplicates.join(QStringLiteral(", "));
        reasons.append(tr("same key as %1").arg(joined));
        help.append(tr("%1 and %2 have the same server and stream key, so the platform keeps only "
                       "one of them. Paste a different key here.")
                        .arg(name, joined));
    }
    check.attention = !reasons.isEmpty();
    check.label = check.attention ? reasons.join(QStringLiteral(" \u00b7 ")) : tr("ready");
    check.help = help.join(QLatin1Char(' '));
    return check;
}

QJsonArray checkStreamKeys(const QJsonArray& records) {
    if (records.isEmpty()) {
        return {};
    }
    const QByteArray text = QJsonDocument(records).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(takeCoreString(core_destinations_check(text.constData()))).array();
}

bool streamKeysNeedAttention(const QJsonArray& records) {
    for (const QJsonValue& one : checkStreamKeys(records)) {
        if (describeKeyState(one.toObject(), QString()).attention) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
