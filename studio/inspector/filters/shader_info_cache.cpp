#include "inspector/filters/shader_info_cache.h"

#include <QFileInfo>
#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "inspector/typed_values.h"

namespace tandra {

QJsonObject coreShaderInfo(const QJsonObject& filter) {
    const QByteArray text = QJsonDocument(filter).toJson(QJsonDocument::Compact);
    const QByteArray answer = takeCoreString(core_shader_info(text.constData()));
    return QJsonDocument::fromJson(answer).object();
}

ShaderInfoCache::ShaderInfoCache(Describe describe) : describe_(std::move(describe)) {
    if (!describe_) {
        describe_ = coreShaderInfo;
    }
}

void ShaderInfoCache::setDescriber(Describe describe) {
    describe_ = std::move(describe);
    known_.clear();
}

QJsonObject ShaderInfoCache::info(const QJsonObject& filter) {
    const QJsonObject values = recordValues(filter);
    const QString file = storedText(values, QStringLiteral("file"));
    QString key = storedText(values, QStringLiteral("shader"), QStringLiteral("rounded_rect")) +
                  QLatin1Char('\n') + file + QLatin1Char('\n');
    if (!file.isEmpty()) {
        const QFileInfo about(file);
        key += about.exists() ? QString::number(about.lastModified().toMSecsSinceEpoch())
                              : QStringLiteral("missing");
    }
    const auto found = known_.constFind(key);
    if (found != known_.constEnd()) {
        return found.value();
    }
    const QJsonObject answer = describe_ ? describe_(filter) : QJsonObject();
    known_.insert(key, answer);
    return answer;
}

}  // namespace tandra
