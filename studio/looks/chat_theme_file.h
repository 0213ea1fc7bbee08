#pragma once
// Chat theme files (".tandrachat"): one JSON object {"name", "props", "tandra": "chat-theme",
// "version": 1}. Reading one is capped in size, so a huge or endless file picked by mistake is
// refused without being read whole, and runs on a pool thread so the studio's window never waits
// on a slow disk or network share.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QObject;

namespace tandra {

// The largest chat theme file read: far above any real theme (a few kilobytes).
inline constexpr qint64 chatThemeFileLimit = 1024 * 1024;

struct ChatThemeImport {
    bool ok = false;
    // Why it was refused: the file is too big, or it is no chat theme.
    bool tooBig = false;
    QString name{};
    // Only the look keys of the file's "props".
    QJsonObject props{};
};

// The file's text as export writes it.
QByteArray chatThemeFileText(const QString& name, const QJsonObject& props);
// Reads the file (at most `chatThemeFileLimit` bytes); the name is the file's own, else the
// file name without its last extension.
ChatThemeImport readChatThemeFile(const QString& path);
// Reads it on the pool and hands the result to `done` on `context`'s thread, only while
// `context` lasts.
void readChatThemeFileLater(const QString& path, QObject* context,
                            std::function<void(const ChatThemeImport&)> done);

}  // namespace tandra
