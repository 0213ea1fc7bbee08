#include <QJsonDocument>

#include <cstdio>

#include "chat/selftest/chat_self_test.h"

namespace tandra::chat {

std::optional<QString> selfCheckFolder(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size()) {
        return std::nullopt;
    }
    return arguments.at(at + 1);
}

bool asksChatSelfCheck(const QStringList& arguments) {
    return selfCheckFolder(arguments, QStringLiteral("--check-chat-rows")) ||
           selfCheckFolder(arguments, QStringLiteral("--check-chat-follow"));
}

std::optional<int> runChatSelfCheck(const QStringList& arguments) {
    QJsonObject report;
    if (const std::optional<QString> folder = selfCheckFolder(arguments, QStringLiteral("--check-chat-rows"))) {
        report = chatRowsCheck(*folder);
    } else if (const std::optional<QString> followFolder =
                   selfCheckFolder(arguments, QStringLiteral("--check-chat-follow"))) {
        report = chatFollowCheck(*followFolder);
    } else {
        return std::nullopt;
    }
    const QByteArray text = QJsonDocument(report).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return report.value(QStringLiteral("ok")).toBool() ? 0 : 1;
}

}  // namespace tandra::chat
