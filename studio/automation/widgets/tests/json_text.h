#pragma once
// JSON written in the tests as text, and objects compared as their compact text (which prints).

#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace tandra::testing_support {

inline QJsonObject jsonObject(const char* json) { return QJsonDocument::fromJson(json).object(); }

inline std::string jsonText(const QJsonObject& value) {
    return QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace tandra::testing_support
