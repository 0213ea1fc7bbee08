#include "chat/sounds/chat_sound_rules.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <atomic>

#include "chat/chat_events.h"
#include "chat/sounds/chat_sound_wav.h"

namespace tandra::chat {

namespace {

std::atomic<int> welcomeEpoch{0};

struct RowInfo {
    const char* key;
    const char* sound;
};

constexpr RowInfo rowInfo[chatSoundRows] = {
    {"mention", "distinct-sparkle"},       {"welcome", "distinct-kalimba"},
    {"moderator", "classic-two-tone"},     {"vip", "distinct-music-box"},
    {"subscriber", "classic-soft-chime"},  {"everyone", "classic-ding"},
};

QString plainName(QString name) {
    name = name.trimmed().toLower();
    if (name.startsWith(QLatin1Char('@'))) {
        name.remove(0, 1);
    }
    return name;
}

bool speaks(const QJsonObject& row) {
    const QString kind = messageKind(row);
    return kind == QLatin1String("message") || kind == QLatin1String("action");
}

QJsonObject rolesOf(const QJsonObject& row) {
    return row.value(QStringLiteral("author")).toObject().value(QStringLiteral("roles")).toObject();
}

}  // namespace

QString chatSoundRowKey(int row) {
    return row >= 0 && row < chatSoundRows ? QString::fromLatin1(rowInfo[row].key) : QString();
}

QString defaultChatSound(int row) {
    return row >= 0 && row < chatSoundRows ? QString::fromLatin1(rowInfo[row].sound) : QString();
}

void advanceChatSoundEpoch() {
    welcomeEpoch.fetch_add(1);
}

ChatSoundRules::ChatSoundRules() {
    for (int i = 0; i < chatSoundRows; ++i) {
        rows[i] = {i <= int(ChatSoundRow::Welcome), defaultChatSound(i), QString()};
    }
}

ChatSoundRules ChatSoundRules::load(QSettings& settings) {
    ChatSoundRules rules;
    rules.on = settings.value(QStringLiteral("chat/sounds/on"), false).toBool();
    rules.volume = std::clamp(settings.value(QStringLiteral("chat/sounds/volume"), 70).toInt(), 0, 100);
    rules.quietSecs =
        std::clamp(settings.value(QStringLiteral("chat/sounds/quietSecs"), 2).toInt(), 0, 300);
    for (int i = 0; i < chatSoundRows; ++i) {
        const QString prefix = QStringLiteral("chat/sounds/%1/").arg(chatSoundRowKey(i));
        ChatSoundRule& rule = rules.rows[i];
        rule.on = settings.value(prefix + QStringLiteral("on"), rule.on).toBool();
        const QString sound = settings.value(prefix + QStringLiteral("sound")).toString();
        if (sound == QLatin1String("custom") || !chatSoundResource(sound).isEmpty()) {
            rule.sound = sound;
        }
        rule.file = settings.value(prefix + QStringLiteral("file")).toString();
        if (rule.sound == QLatin1String("custom") && rule.file.isEmpty()) {
            rule.sound = defaultChatSound(i);
        }
    }
    return rules;
}

void ChatSoundRules::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("chat/sounds/on"), on);
    settings.setValue(QStringLiteral("chat/sounds/volume"), volume);
    settings.setValue(QStringLiteral("chat/sounds/quietSecs"), quietSecs);
    for (int i = 0; i < chatSoundRows; ++i) {
        const QString prefix = QStringLiteral("chat/sounds/%1/").arg(chatSoundRowKey(i));
        settings.setValue(prefix + QStringLiteral("on"), rows[i].on);
        settings.setValue(prefix + QStringLiteral("sound"), rows[i].sound);
        if (!rows[i].file.isEmpty()) {
            settings.setValue(prefix + QStringLiteral("file"), rows[i].file);
        }
    }
}

void ChatSoundRules::takeSettings(const ChatSoundRules& loaded) {
    on = loaded.on;
    volume = loaded.volume;
    quietSecs = loaded.quietSecs;
    rows = loaded.rows;
}

void ChatSoundRules::learnNames(const QJsonObject& row) {
    if (!rolesOf(row).value(QStringLiteral("broadcaster")).toBool()) {
        return;
    }
    const QJsonObject author = row.value(QStringLiteral("author")).toObject();
    for (const char* key : {"login", "display"}) {
        const QString name = plainName(jsonText(author, QString::fromLatin1(key)));
        if (!name.isEmpty()) {
            learnedNames_.insert(name);
        }
    }
}

bool ChatSoundRules::firstMessage(const QJsonObject& row) {
    const int epoch = welcomeEpoch.load();
    if (epoch != seenEpoch_) {
        seenEpoch_ = epoch;
        seenAuthors_.clear();
    }
    const QJsonObject author = row.value(QStringLiteral("author")).toObject();
    QString who = jsonText(author, QStringLiteral("id"));
    if (who.isEmpty()) {
        who = jsonText(author, QStringLiteral("login"));
    }
    if (who.isEmpty()) {
        who = jsonText(author, QStringLiteral("display"));
    }
    if (who.isEmpty()) {
        return false;
    }
    const QString key = (jsonText(row, QStringLiteral("platform")) + QLatin1Char('\n') + who).toLower();
    if (seenAuthors_.contains(key)) {
        return false;
    }
    seenAuthors_.insert(key);
    return true;
}

bool ChatSoundRules::isOwn(const QJsonObject& row) const {
    if (row.value(QStringLiteral("flags")).toObject().value(QStringLiteral("own")).toBool() ||
        rolesOf(row).value(QStringLiteral("broadcaster")).toBool()) {
        return true;
    }
    const QString account =
        accounts_.value(jsonText(row, QStringLiteral("platform"))).trimmed().toLower();
    const QJsonObject author = row.value(QStringLiteral("author")).toObject();
    return !account.isEmpty() && (account == jsonText(author, QStringLiteral("login")).toLower() ||
                                  account == jsonText(author, QStringLiteral("display")).toLower());
}

QSet<QString> ChatSoundRules::myNames() const {
    QSet<QString> names;
    for (const QString& name : learnedNames_) {
        if (const QString plain = plainName(name); !plain.isEmpty()) {
            names.insert(plain);
        }
    }
    for (const QString& name : accounts_) {
        if (const QString plain = plainName(name); !plain.isEmpty()) {
            names.insert(plain);
        }
    }
    return names;
}

bool ChatSoundRules::mentionsMe(const QJsonObject& row) const {
    const QSet<QString> names = myNames();
    if (names.isEmpty()) {
        return false;
    }
    for (const QJsonValue& value : row.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject part = value.toObject();
        if (jsonText(part, QStringLiteral("t")) == QLatin1String("mention")) {
            QString login = jsonText(part, QStringLiteral("login")).toLower();
            if (login.startsWith(QLatin1Char('@'))) {
                login.remove(0, 1);
            }
            if (names.contains(login)) {
                return true;
            }
        }
    }
    const QString text = jsonText(row, QStringLiteral("text"));
    for (const QString& name : names) {
        const QRegularExpression word(
            QStringLiteral("(?<![\\p{L}\\p{N}_])@?%1(?![\\p{L}\\p{N}_])")
                .arg(QRegularExpression::escape(name)),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::UseUnicodePropertiesOption);
        if (word.match(text).hasMatch()) {
            return true;
        }
    }
    return false;
}

void ChatSoundRules::observe(const QJsonObject& row) {
    if (speaks(row)) {
        learnNames(row);
        firstMessage(row);
    }
}

std::optional<ChatSoundRow> ChatSoundRules::decide(const QJsonObject& row, qint64 nowMs) {
    if (!speaks(row)) {
        return std::nullopt;
    }
    learnNames(row);
    const bool first = firstMessage(row);
    if (!on) {
        return std::nullopt;
    }
    const QJsonObject flags = row.value(QStringLiteral("flags")).toObject();
    if (isDeleted(row) || flags.value(QStringLiteral("replay")).toBool() ||
        !row.value(QStringLiteral("author")).isObject()) {
        return std::nullopt;
    }
    if (isOwn(row)) {
        return std::nullopt;
    }
    const QJsonObject roles = rolesOf(row);
    if (roles.value(QStringLiteral("bot")).toBool()) {
        return std::nullopt;
    }
    const qint64 ts = qint64(row.value(QStringLiteral("ts")).toDouble());
    if (ts > 0 && nowMs - ts > 120000) {
        return std::nullopt;
    }
    const bool candidates[chatSoundRows] = {mentionsMe(row),
                                            first,
                                            roles.value(QStringLiteral("moderator")).toBool(),
                                            roles.value(QStringLiteral("vip")).toBool(),
                                            roles.value(QStringLiteral("subscriber")).toBool(),
                                            true};
    int chosen = -1;
    for (int i = 0; i < chatSoundRows && chosen < 0; ++i) {
        if (candidates[i] && rows[i].on) {
            chosen = i;
        }
    }
    if (chosen < 0) {
        return std::nullopt;
    }
    const qint64 quiet = qint64(quietSecs) * 1000;
    const qint64 gap = chosen == int(ChatSoundRow::Everyone) ? quiet : std::min<qint64>(quiet, 2000);
    for (int i = 0; i <= chosen; ++i) {
        if (played_[i] && nowMs - lastPlayedMs_[i] < gap) {
            return std::nullopt;
        }
    }
    played_[chosen] = true;
    lastPlayedMs_[chosen] = nowMs;
    return ChatSoundRow(chosen);
}

}  // namespace tandra::chat
