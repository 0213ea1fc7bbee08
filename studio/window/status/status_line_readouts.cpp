// The usage readout, the line of captures that can't keep up and the capture notice.
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

#include "window/status/status_line.h"

namespace tandra::statusline {
namespace {

QString canvasRateText(double rate) {
    return QString::number(rate, 'g', 4);
}

QString wholeNumber(double value) {
    return QString::number(std::llround(value));
}

}  // namespace

UsageReadout usageReadout(const QJsonObject& usage, double programRate, double canvasRate,
                          const QString& gpuStatus) {
    QStringList parts;
    QStringList tips;
    tips << tr(
        "What Tandra Studio itself uses, with its encoder and helper processes. Not your "
        "computer's total: other apps and games aren't counted.");
    const QJsonValue cpu = usage.value("cpu_percent");
    if (cpu.isDouble()) {
        parts << tr("CPU %1%").arg(percentText(cpu.toDouble()));
        tips << tr("CPU: %1% of the whole processor (all %2 cores busy = 100%).")
                    .arg(percentText(cpu.toDouble()),
                         QString::number(usage.value("cpu_cores").toInteger(0)));
    } else {
        parts << tr("CPU —");
    }
    QString drawing = usage.value("gpu_label").toString();
    if (drawing.isEmpty()) {
        drawing = gpuNameFromStatus(gpuStatus);
    }
    const QJsonObject encodeGpu = usage.value("encode_gpu").toObject();
    const QString encoding = encodeGpu.value("label").isString()
                                 ? encodeGpu.value("label").toString()
                                 : encodeGpu.value("name").toString();
    if (usage.value("gpu_supported").toBool()) {
        const QJsonObject gpu = usage.value("gpu").toObject();
        const QString render = percentText(renderPercent(gpu));
        if (encodeGpu.isEmpty() || encoding.isEmpty() || encoding == drawing) {
            parts << (drawing.isEmpty() ? tr("GPU %1%").arg(render)
                                        : tr("GPU %1% on %2").arg(render, drawing));
            const QString named = drawing.isEmpty() ? QString() : tr(" (%1)").arg(drawing);
            tips << tr("GPU%1: Tandra draws %2% of its graphics engine, the part that draws your "
                       "games.")
                        .arg(named, render);
            const QString video = videoEngineText(gpu);
            if (!video.isEmpty()) {
                tips << video;
            }
        } else {
            parts << tr("Draws on %1 %2%").arg(shortGpuName(drawing), render);
            parts << tr("Encodes on %1").arg(shortGpuName(encoding));
            tips << tr("Drawing on %1: %2% of its graphics engine, the part that draws your games.")
                        .arg(drawing, render);
            const QString video = videoEngineText(encodeGpu);
            tips << (video.isEmpty()
                         ? tr("Encoding on %1 (its driver doesn't say how busy).").arg(encoding)
                         : tr("Encoding on %1. %2").arg(encoding, video));
        }
        tips << tr(
            "The GPU number is Tandra's share of the graphics engine, as Task Manager counts "
            "it: the share of time that engine had Tandra's work on it. Encoding your "
            "stream and playing videos use the card's video engine, which is separate, so "
            "they aren't in it. A graphics driver's own monitor (AMD Adrenalin, NVIDIA's "
            "overlay) measures differently and can read lower.");
        QStringList engines;
        for (const QJsonValue& value : gpu.value("engines").toArray()) {
            if (engines.size() >= 6) {
                break;
            }
            const QJsonObject engine = value.toObject();
            const double ours = engine.value("ours").toDouble(0);
            if (ours < 0.5 || isVideoEngine(engine)) {
                continue;
            }
            engines << tr("%1 %2% (whole computer %3%)")
                           .arg(engine.value("engine").toString(), percentText(ours),
                                percentText(engine.value("all").toDouble(0)));
        }
        if (!engines.isEmpty()) {
            tips << tr("Engines: %1.").arg(engines.join(QStringLiteral(", ")));
        }
    } else {
        parts << (drawing.isEmpty() ? tr("GPU —") : tr("GPU — on %1").arg(drawing));
        tips << tr(
            "GPU: this computer's graphics driver doesn't report how much of the GPU each "
            "app uses.");
    }
    const QString canvas = canvasRateText(canvasRate);
    UsageReadout readout;
    readout.rateText = programRate < 0
                           ? tr("— / %1 fps").arg(canvas)
                           : tr("%1 / %2 fps").arg(QString::number(programRate, 'f', 1), canvas);
    tips << tr("Frame rate: program frames per second, what your stream and recording get, "
               "against the canvas's %1. The preview's own paints aren't counted.")
                .arg(canvas);
    readout.text = tr("Tandra uses %1").arg(parts.join(QStringLiteral("  ·  ")));
    readout.toolTip = tips.join(QLatin1Char('\n'));
    return readout;
}

CaptureLine captureLine(const QJsonObject& captures) {
    const QString canvas = canvasRateText(captures.value("canvas_fps").toDouble(0));
    const QJsonArray items = captures.value("items").toArray();
    auto counted = [](const QJsonObject& item) {
        return item.value("on_program").toBool() && item.value("fresh_fps").isDouble();
    };
    QHash<QString, int> starvedOfKind;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (counted(item) && item.value("starved").toBool()) {
            ++starvedOfKind[item.value("kind").toString()];
        }
    }
    CaptureLine line;
    QStringList tips;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (!counted(item)) {
            continue;
        }
        const QString kind = item.value("kind").toString();
        const QString fps = fpsText(item.value("fresh_fps").toDouble());
        const QString word = captureKindWord(kind);
        const QString name = captureName(item.value("name").toString(), kind);
        const bool starved = item.value("starved").toBool();
        if (starved) {
            const QString label = starvedOfKind.value(kind) > 1 && !name.isEmpty()
                                      ? tr("%1 (%2)").arg(word, name)
                                      : word;
            line.text += tr("  ·  %1: %2 fps").arg(label, fps);
        }
        const QString who = name.isEmpty() ? word : tr("%1 (%2)").arg(name, word);
        tips << (starved ? tr("%1: %2 of %3 fps, can't keep up").arg(who, fps, canvas)
                         : tr("%1: %2 of %3 fps").arg(who, fps, canvas));
    }
    if (!tips.isEmpty()) {
        line.toolTip = tr("Captures on the program, in new frames a second (a still screen sends "
                          "few, and that's fine; between new frames your stream and recording "
                          "repeat the last one):") +
                       QLatin1Char('\n') + tips.join(QLatin1Char('\n'));
    }
    return line;
}

CaptureNotice captureNotice(const QJsonObject& captures) {
    const QJsonObject notice = captures.value("notice").toObject();
    if (notice.isEmpty()) {
        return {};
    }
    CaptureNotice result;
    result.seq = notice.value("seq").toInteger(0);
    const QString kind = notice.value("kind").toString();
    QString name = captureName(notice.value("name").toString(), kind);
    if (name.isEmpty()) {
        name = tr("the capture");
    }
    const QString canvas = canvasRateText(notice.value("canvas_fps").toDouble(60));
    const QString fps = fpsText(notice.value("fresh_fps").toDouble(0));
    const QString app = notice.value("app").toString();
    const QJsonValue gpu = notice.value("gpu_percent");
    const QString appPercent = wholeNumber(notice.value("app_percent").toDouble(0));
    result.title = tr("%1 is getting %2 fps, not %3").arg(captureKindPhrase(kind), fps, canvas);
    QString cause;
    if (!app.isEmpty() && gpu.isDouble()) {
        cause = tr("%1 is using %2% of the graphics card (%3% in all), so %4 can't get frames "
                   "fast enough.")
                    .arg(app, appPercent, wholeNumber(gpu.toDouble()), name);
    } else if (gpu.isDouble()) {
        cause = tr("The graphics card is %1% busy, so %2 can't get frames fast enough.")
                    .arg(wholeNumber(gpu.toDouble()), name);
    } else {
        cause = tr("The screen changes more often than %1 gets new frames.").arg(name);
    }
    const QString consequence =
        tr("Your stream and recording still run at %1 fps by repeating frames, so motion looks "
           "choppy.")
            .arg(canvas);
    const QString owner = app.isEmpty() ? tr("your game's") : tr("%1's").arg(app);
    QString remedy;
    if (kind == QLatin1String("display")) {
        remedy = tr("To fix it: cap %1 frame rate (in its settings or your graphics driver's), "
                    "lower its graphics settings, or capture it with Game capture instead of "
                    "Display capture.")
                     .arg(owner);
    } else if (kind == QLatin1String("window")) {
        remedy = tr("To fix it: cap %1 frame rate (in its settings or your graphics driver's), "
                    "lower its graphics settings, or capture it with Game capture instead of "
                    "Window capture.")
                     .arg(owner);
    } else {
        remedy = tr("To fix it: cap %1 frame rate (in its settings or your graphics driver's), or "
                    "lower its graphics settings.")
                     .arg(owner);
    }
    result.detail = cause + QLatin1Char(' ') + consequence + QLatin1Char(' ') + remedy;
    result.brief = app.isEmpty()
                       ? tr("Your stream looks choppy. Capping your game's frame rate helps.")
                       : tr("%1 is using %2% of the graphics card. Capping its frame rate helps.")
                             .arg(app, appPercent);
    return result;
}

}  // namespace tandra::statusline
