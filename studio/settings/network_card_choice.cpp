#include "settings/network_card_choice.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSettings>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

const QString networkPreferredKey = QStringLiteral("network/preferred");
const QString networkBackupKey = QStringLiteral("network/backup");
const QString networkAutoWord = QStringLiteral("auto");
const QString networkNoneWord = QStringLiteral("none");

QByteArray compactChoice(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject sendNetworkChoice(const QJsonObject& choice) {
    return parseCoreAnswer(core_set_network_choice(compactChoice(choice).constData()));
}

}  // namespace

QJsonValue readChoiceSetting(const QString& key, const QString& defaultWord) {
    const QString stored = QSettings().value(key, defaultWord).toString();
    if (stored.startsWith(QLatin1Char('{'))) {
        const QJsonObject card = QJsonDocument::fromJson(stored.toUtf8()).object();
        if (!card.value(QStringLiteral("key")).toString().isEmpty() ||
            !card.value(QStringLiteral("name")).toString().isEmpty()) {
            return card;
        }
    }
    return defaultWord;
}

void writeChoiceSetting(const QString& key, const QJsonValue& value, const QString& defaultWord) {
    QSettings().setValue(key, value.isObject() ? QString::fromUtf8(compactChoice(value.toObject()))
                                               : defaultWord);
}

QJsonObject keptNetworkChoice() {
    return {{"preferred", readChoiceSetting(networkPreferredKey, networkAutoWord)},
            {"backup", readChoiceSetting(networkBackupKey, networkNoneWord)}};
}

void storeNetworkChoice(const QJsonObject& choice) {
    if (choice.contains(QStringLiteral("preferred"))) {
        writeChoiceSetting(networkPreferredKey, choice.value(QStringLiteral("preferred")), networkAutoWord);
    }
    if (choice.contains(QStringLiteral("backup"))) {
        writeChoiceSetting(networkBackupKey, choice.value(QStringLiteral("backup")), networkNoneWord);
    }
}

QJsonObject parseCoreAnswer(char* text) {
    return text ? parseObject(takeCoreString(text)) : QJsonObject();
}

QJsonObject networkCardsFromCore() {
    return parseCoreAnswer(core_network_cards());
}

QJsonObject applyNetworkChoice(const QJsonObject& choice) {
    QJsonObject kept = keptNetworkChoice();
    for (const QString& member : {QStringLiteral("preferred"), QStringLiteral("backup")}) {
        if (choice.contains(member)) {
            kept.insert(member, choice.value(member));
        }
    }
    const QJsonObject answer = sendNetworkChoice(kept);
    if (!answer.contains(QStringLiteral("error"))) {
        storeNetworkChoice(answer.value(QStringLiteral("choice")).toObject());
    }
    return answer;
}

void applyKeptNetworkChoice() {
    const QJsonObject answer = sendNetworkChoice(keptNetworkChoice());
    if (answer.contains(QStringLiteral("error"))) {
        qWarning().noquote() << "[network] the kept network card choice wasn't taken:"
                             << answer.value(QStringLiteral("error")).toString();
    }
}

}  // namespace tandra
