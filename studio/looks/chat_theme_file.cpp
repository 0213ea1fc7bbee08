#include "looks/chat_theme_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "looks/chat_look_keys.h"

namespace tandra {

QByteArray chatThemeFileText(const QString& name, const QJsonObject& props) {
    return QJsonDocument(
               QJsonObject{
                   {"name", name}, {"props", props}, {"tandra", "chat-theme"}, {"version", 1}})
        .toJson(QJsonDocument::Indented);
}

ChatThemeImport readChatThemeFile(const QString& path) {
    ChatThemeImport result;
    QFile file(path);
    QJsonObject top;
    if (file.open(QIODevice::ReadOnly)) {
        // One byte past the limit tells a file that is too big without reading it whole.
        const QByteArray text = file.read(chatThemeFileLimit + 1);
        if (text.size() > chatThemeFileLimit) {
            result.tooBig = true;
            return result;
        }
        top = QJsonDocument::fromJson(text).object();
    }
    if (top.value("tandra").toString() != QLatin1String("chat-theme")) {
        return result;
    }
    const QJsonObject props = top.value("props").toObject();
    for (const QString& key : chatLookKeys()) {
        if (props.contains(key)) {
            result.props.insert(key, props.value(key));
        }
    }
    result.name = top.value("name").isString() ? top.value("name").toString()
                                               : QFileInfo(path).completeBaseName();
    result.ok = true;
    return result;
}

void readChatThemeFileLater(const QString& path, QObject* context,
                            std::function<void(const ChatThemeImport&)> done) {
    const QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([path, guard, done = std::move(done)] {
        const ChatThemeImport result = readChatThemeFile(path);
        if (QObject* target = guard.data()) {
            QMetaObject::invokeMethod(
                target,
                [guard, done, result] {
                    if (guard) {
                        done(result);
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

}  // namespace tandra
