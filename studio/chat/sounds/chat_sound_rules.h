#pragma once
// Which new chat message gets a sound in the headphones, and in which of six rows: mentions of
// the streamer, first messages, moderators, VIPs, subscribers, everyone; with the quiet time
// between sounds and the settings of the feature.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

class QSettings;

namespace tandra::chat {

enum class ChatSoundRow { Mention = 0, Welcome, Moderator, Vip, Subscriber, Everyone };
inline constexpr int chatSoundRows = 6;

QString chatSoundRowKey(int row);
QString defaultChatSound(int row);
// Every author counts as new again (the studio went live).
void advanceChatSoundEpoch();

struct ChatSoundRule {
    bool on = false;
    QString sound;
    QString file;
};

class ChatSoundRules {
  public:
    ChatSoundRules();

    static ChatSoundRules load(QSettings& settings);
    void save(QSettings& settings) const;
    // Takes the settings of `loaded` and keeps what this one remembers.
    void takeSettings(const ChatSoundRules& loaded);

    std::optional<ChatSoundRow> decide(const QJsonObject& row, qint64 nowMs);
    void observe(const QJsonObject& row);
    void setAccounts(const QHash<QString, QString>& accounts) { accounts_ = accounts; }

    bool on = false;
    int volume = 70;
    int quietSecs = 2;
    std::array<ChatSoundRule, chatSoundRows> rows;

  private:
    void learnNames(const QJsonObject& row);
    bool firstMessage(const QJsonObject& row);
    bool isOwn(const QJsonObject& row) const;
    bool mentionsMe(const QJsonObject& row) const;
    QSet<QString> myNames() const;

    QHash<QString, QString> accounts_;
    QSet<QString> learnedNames_;
    QSet<QString> seenAuthors_;
    int seenEpoch_ = -1;
    std::array<qint64, chatSoundRows> lastPlayedMs_{};
    std::array<bool, chatSoundRows> played_{};
};

}  // namespace tandra::chat
