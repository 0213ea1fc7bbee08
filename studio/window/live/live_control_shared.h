#pragma once
// What the production controls' files share: the core's answers as JSON, the notice centre and
// the status polls' intervals.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/core_string.h"
#include "window/notices/notice_center.h"

namespace tandra::livecontrol {

inline QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The core's answer text, released, as an object ("{}" when there is none).
inline QJsonObject answerOf(char* text) {
    return parseObject(takeCoreString(text));
}

inline notices::Center* center() {
    return notices::Center::instance();
}

constexpr int kRecordPollMs = 500;
constexpr int kLivePollMs = 1000;
constexpr int kReplayPollMs = 1000;
constexpr int kStartNoticeMs = 30000;
constexpr unsigned kEndNoticesWaitMs = 3000;

}  // namespace tandra::livecontrol
