#include "live/key_state.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QStringList>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "live/platforms/platform_core.h"
#include "live/platforms/saved_platforms.h"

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
    const bool noKeyring = state.value(QStringLiteral("no_keyring")).toBool();
    if (state.value(QStringLiteral("lost")).toBool()) {
        // A key the destination saved that the core no longer holds: its stream would go without it.
        reasons.append(noKeyring ? tr("key kept only until Tandra Studio closed") : tr("saved key is gone"));
        help.append(noKeyring ? tr("This computer has no keyring, so %1's stream key was kept only until Tandra Studio "
                                   "closed. Paste it again to go live with it.")
                                    .arg(name)
                              : tr("%1's saved stream key is no longer in the keyring. Paste it again to go live with "
                                   "it.")
                                    .arg(name));
        check.missing = true;
    } else if (state.value(QStringLiteral("missing")).toBool()) {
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
    // A key that was lost with no keyring already says why; any other state is told once more
    // that keys last only until the studio closes.
    const bool keyringSaid = noKeyring && state.value(QStringLiteral("lost")).toBool();
    if (noKeyring && check.attention && !keyringSaid) {
        help.append(platforms::keptUntilCloseText() + QLatin1Char('.'));
    }
    check.help = help.join(QLatin1Char(' '));
    return check;
}

QJsonArray checkStreamKeys(const QJsonArray& records) {
    if (records.isEmpty()) {
        return {};
    }
    // Each saved destination says whether a key was saved for it; the core answers whether that
    // key is still stored.
    QHash<QString, bool> keySaved;
    for (const QJsonValue& one : savedPlatforms()) {
        const QJsonObject saved = one.toObject();
        keySaved.insert(saved.value(QStringLiteral("id")).toString(), saved.value(QStringLiteral("key_saved")).toBool());
    }
    QJsonArray asked;
    for (const QJsonValue& one : records) {
        QJsonObject record = one.toObject();
        if (keySaved.value(record.value(QStringLiteral("dest")).toString())) {
            record.insert(QStringLiteral("key_saved"), true);
        }
        asked.append(record);
    }
    const QByteArray text = QJsonDocument(asked).toJson(QJsonDocument::Compact);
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
