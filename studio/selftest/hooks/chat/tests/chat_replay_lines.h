#pragma once
// Chat rows as a replay file holds them: one finished chat event a line, in the core's own form.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tandra::selftest::testing {

// A Twitch message of `login` with that text; `own` marks the studio's own message (no
// moderation of its author).
inline QByteArray replayedMessage(int eid, const char* login, const char* text, bool own = false) {
    return QByteArray(R"({"eid":)") + QByteArray::number(eid) +
           R"(,"platform":"twitch","channel":"replayed","native_id":"m-)" + QByteArray::number(eid) +
           R"(","ts":)" + QByteArray::number(eid) + R"(,"kind":"message","parts":[],"text":")" + text +
           R"(","author":{"avatar":null,"badges":[],"color":null,"display":")" + login + R"(","id":"u-)" + login +
           R"(","login":")" + login +
           R"(","pronouns":null,"roles":{"bot":false,"broadcaster":false,"moderator":false,"staff":false,)"
           R"("subscriber":false,"vip":false}},"flags":{"first_message":false,"highlighted":false,"edited":false,)"
           R"("own":)" + (own ? "true" : "false") + R"(},"state":{"t":"live"},"meta":null})" + "\n";
}

inline bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace tandra::selftest::testing
