#include "core/graphics_card_choice.h"

#include <QJsonDocument>
#include <QSettings>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

const QString drawKey = QStringLiteral("graphics/drawOn");
const QString encodeKey = QStringLiteral("graphics/encodeOn");

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

GpuChoiceSender coreGpuChoiceSender() {
    using Entry = char*(TandraRenderer*, const char*);
    static Entry* const entry = optionalCoreEntry<Entry>("core_gpu_choice_request");
    if (!entry) {
        // The core starts on Automatic for both sides: only another choice needs the entry.
        return [](TandraRenderer*, const QByteArray& request) {
            const QJsonObject asked = parseObject(request);
            for (auto side = asked.begin(); side != asked.end(); ++side) {
                if (side.value() != QJsonValue(QStringLiteral("auto"))) {
                    return compact({{"error", "this core takes no graphics card choice"}});
                }
            }
            return QByteArray("{}");
        };
    }
    return [](TandraRenderer* renderer, const QByteArray& request) {
        return takeCoreString(entry(renderer, request.constData()));
    };
}

QJsonValue readGraphicsCardSetting(const QString& key) {
    const QString stored = QSettings().value(key).toString();
    if (stored.startsWith(QLatin1Char('{'))) {
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
        if (document.isObject() && !document.object().isEmpty()) {
            return document.object();
        }
        return QStringLiteral("auto");
    }
    return stored == QLatin1String("software") ? QStringLiteral("software")
                                               : QStringLiteral("auto");
}

void writeGraphicsCardSetting(const QString& key, const QJsonValue& value) {
    QString stored = QStringLiteral("auto");
    if (value.isObject()) {
        stored = QString::fromUtf8(compact(value.toObject()));
    } else if (value.isString()) {
        stored = value.toString();
    }
    QSettings().setValue(key, stored);
}

QJsonObject keptGraphicsCardChoice() {
    return {{"draw", readGraphicsCardSetting(drawKey)},
            {"encode", readGraphicsCardSetting(encodeKey)}};
}

QJsonObject applyGraphicsCardChoice(TandraRenderer* renderer, const QJsonObject& choice,
                                    const GpuChoiceSender& send) {
    QJsonObject request;
    for (const char* side : {"draw", "encode"}) {
        if (choice.contains(QLatin1String(side))) {
            request.insert(QLatin1String(side), choice.value(QLatin1String(side)));
        }
    }
    const QJsonObject answer = parseObject(send(renderer, compact(request)));
    if (answer.contains("error")) {
        return answer;
    }
    if (request.contains("draw")) {
        writeGraphicsCardSetting(drawKey, request.value("draw"));
    }
    if (request.contains("encode")) {
        writeGraphicsCardSetting(encodeKey, request.value("encode"));
    }
    return answer;
}

void applyKeptGraphicsCardChoice(const GpuChoiceSender& send) {
    const QJsonObject answer = parseObject(send(nullptr, compact(keptGraphicsCardChoice())));
    if (answer.contains("error")) {
        qWarning("[gpu] the kept graphics card choice wasn't taken: %s",
                 qPrintable(answer.value("error").toString()));
    }
}

}  // namespace tandra
