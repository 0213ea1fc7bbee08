#include "selftest/harness/report.h"

#include <QJsonDocument>

#include <cstdio>

namespace tandra::selftest {

void reportLine(const QString& line) {
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

int reportJson(const QJsonObject& report) {
    const QByteArray text = QJsonDocument(report).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return report.value(QStringLiteral("ok")).toBool() ? 0 : 1;
}

QString trueOrFalse(bool holds) {
    return holds ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace tandra::selftest
