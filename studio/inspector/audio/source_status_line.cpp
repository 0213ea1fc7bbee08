#include "inspector/audio/source_status_line.h"

#include <QCoreApplication>
#include <QStyle>
#include <QTimer>

#include "core/core_client.h"

namespace tandra {

QString applicationAudioStateText(const QJsonObject& entry) {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("tandra::ApplicationAudioPicker", text);
    };
    const QString state = entry.value("state").toString();
    const QString error = entry.value("error").toString();
    if (state == "waiting") {
        return error.isEmpty() ? tr("Waiting…") : error;
    }
    if (state == "reconnecting") {
        return tr("Reconnecting…");
    }
    if (state == "unavailable") {
        return error.isEmpty() ? tr("Unavailable") : error;
    }
    return error;
}

QString sourceStatusText(const QJsonArray& levels, const QString& sourceId) {
    QString text;
    for (const QJsonValue& value : levels) {
        const QJsonObject entry = value.toObject();
        const QString state = entry.value("state").toString();
        if (entry.value("source").toString() == sourceId && !state.isEmpty() && state != "ok") {
            text = applicationAudioStateText(entry);
        }
    }
    return text;
}

SourceStatusLine::SourceStatusLine(std::function<QString()> fallback, QWidget* parent)
    : QLabel(parent), fallback_(std::move(fallback)) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("Muted"));
    setStatus({});
}

void SourceStatusLine::setStatus(const QString& text) {
    const QString shown = text.isEmpty() && fallback_ ? fallback_() : text;
    const QString name = text.isEmpty() ? QStringLiteral("Muted") : QStringLiteral("ErrorText");
    if (objectName() != name) {
        setObjectName(name);
        style()->unpolish(this);
        style()->polish(this);
    }
    if (this->text() != shown) {
        setText(shown);
    }
    if (shown.isEmpty()) {
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
}

void SourceStatusLine::follow(CoreClient& client, const QString& sourceId) {
    auto* timer = new QTimer(this);
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, [this, &client, sourceId] {
        setStatus(sourceStatusText(client.audioLevels(), sourceId));
    });
    timer->start();
}

SourceStatusLine* sourceStatusLine(CoreClient& client, const QString& sourceId,
                                   std::function<QString()> fallback) {
    auto* line = new SourceStatusLine(std::move(fallback));
    line->follow(client, sourceId);
    return line;
}

}  // namespace tandra
