// The small pieces the readouts are made of: numbers, kinds, names and cards.
#include <QCoreApplication>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "window/status/status_line.h"

namespace tandra::statusline {

QString tr(const char* text) {
    return QCoreApplication::translate("StatusLine", text);
}

QString fpsText(double fps) {
    if (fps > 0 && fps < 0.95) {
        return tr("under 1");
    }
    return QString::number(std::llround(std::max(fps, 0.0)));
}

QString percentText(double percent) {
    const double p = std::clamp(percent, 0.0, 100.0);
    if (p < 9.95) {
        return QString::number(p, 'f', 1);
    }
    return QString::number(std::llround(p));
}

double renderPercent(const QJsonObject& use) {
    return std::clamp(use.value("render_percent").toDouble(0), 0.0, 100.0);
}

bool isVideoEngine(const QJsonObject& engine) {
    const QJsonValue kind = engine.value("kind");
    if (kind.isString() && !kind.toString().isEmpty()) {
        return kind.toString() == QLatin1String("video");
    }
    const QString name = engine.value("engine").toString().toLower();
    for (const char* word : {"video", "codec", "encode", "decode", "jpeg"}) {
        if (name.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

QString videoEngineText(const QJsonObject& use) {
    QJsonValue value = use.value("video_percent");
    if (!value.isDouble()) {
        value = use.value("encode_percent");
    }
    if (!value.isDouble()) {
        return {};
    }
    return value.toDouble() >= 0.5
               ? tr("Video encode/decode: busy (separate from the part that draws your games).")
               : tr("Video encode/decode: idle.");
}

QString gpuNameFromStatus(const QString& status) {
    QString name = status.trimmed();
    if (name.startsWith(QLatin1String("GPU: "))) {
        name = name.mid(5);
    }
    static const QRegularExpression backend(
        QStringLiteral("\\s*\\((Vulkan|Metal|Dx12|DX12|Gl|GL|Dx11|BrowserWebGpu)\\)$"));
    name.remove(backend);
    return name.trimmed();
}

QString shortGpuName(const QString& name) {
    static const QRegularExpression marks(QStringLiteral("\\((R|TM|tm)\\)"));
    static const QRegularExpression graphics(QStringLiteral("^(.*\\d.*) Graphics( #\\d+)?$"));
    QString shortName = QString(name).remove(marks).simplified();
    for (const char* prefix : {"NVIDIA GeForce ", "NVIDIA ", "AMD ", "Intel "}) {
        if (shortName.startsWith(QLatin1String(prefix))) {
            shortName = shortName.mid(int(qstrlen(prefix)));
        }
    }
    const QRegularExpressionMatch match = graphics.match(shortName);
    if (match.hasMatch()) {
        shortName = match.captured(1) + match.captured(2);
    }
    return shortName.simplified();
}

QString captureKindPhrase(const QString& kind) {
    if (kind == QLatin1String("display")) {
        return tr("Display capture");
    }
    if (kind == QLatin1String("window")) {
        return tr("Window capture");
    }
    if (kind == QLatin1String("game")) {
        return tr("Game capture");
    }
    return tr("A capture");
}

QString captureKindWord(const QString& kind) {
    if (kind == QLatin1String("display")) {
        return tr("Display");
    }
    if (kind == QLatin1String("window")) {
        return tr("Window");
    }
    if (kind == QLatin1String("game")) {
        return tr("Game");
    }
    return tr("Capture");
}

QString captureName(const QString& name, const QString& kind) {
    const QString trimmed = name.trimmed();
    if (trimmed.compare(captureKindWord(kind), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(captureKindPhrase(kind), Qt::CaseInsensitive) == 0) {
        return {};
    }
    return trimmed;
}

QString cardUseText(const QJsonObject& usage, const QString& cardKey) {
    if (!usage.value("gpu_supported").toBool()) {
        return usage.isEmpty() ? QString()
                               : tr("How much Tandra uses of it isn't reported on this computer.");
    }
    const QJsonObject card = usage.value("cards_use").toObject().value(cardKey).toObject();
    if (card.isEmpty()) {
        return tr("Tandra isn't using it right now.");
    }
    QString text = tr("Tandra uses %1% of its graphics engine, the part that draws your games.")
                       .arg(percentText(renderPercent(card)));
    const QString video = videoEngineText(card);
    if (!video.isEmpty()) {
        text += QLatin1Char(' ') + video;
    }
    return text;
}

}  // namespace tandra::statusline
