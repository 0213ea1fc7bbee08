#include "diagnostics/perf_sampler.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "diagnostics/program_frames.h"
#include "diagnostics/session_log.h"
#include "diagnostics/system_figures.h"

namespace tandra::sessionlog {

namespace {

constexpr int kDefaultPeriodMs = 60000;
constexpr int kShortestPeriodMs = 1000;
constexpr int kMemoryEvery = 10;
constexpr qsizetype kLiveChars = 400;

QString f(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString whole(std::int64_t value) {
    return QString::number(value);
}

double number(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toDouble();
}

std::int64_t integer(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toInteger();
}

QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

// The pattern with %1 … %N replaced by the values in one pass, so a value holding "%2" stays as it is.
QString fill(const QString& pattern, const QStringList& values) {
    QString out;
    out.reserve(pattern.size() + 64);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            qsizetype digits = 1;
            if (i + 2 < pattern.size() && pattern.at(i + 2).isDigit() &&
                pattern.mid(i + 1, 2).toInt() <= values.size()) {
                digits = 2;
            }
            const int index = pattern.mid(i + 1, digits).toInt();
            if (index >= 1 && index <= values.size()) {
                out += values.at(index - 1);
                i += digits;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QStringList firstNames(const QJsonArray& names, qsizetype most) {
    QStringList shown;
    for (qsizetype i = 0; i < std::min(names.size(), most); ++i) {
        shown.append(names.at(i).toString());
    }
    if (names.size() > most) {
        shown.append(QStringLiteral("…"));
    }
    return shown;
}

void clockLines(const QJsonObject& cur, const QJsonObject& prev, double elapsed, QStringList& lines) {
    const auto delta = [&](const char* key) { return integer(cur, key) - integer(prev, key); };
    const auto mean = [&](const char* key, double n) { return (number(cur, key) - number(prev, key)) / n; };
    const std::int64_t lagged = delta("lagged");
    const std::int64_t ticks = delta("ticks") + lagged;
    const QString note = ticks >= 1 ? fill(QStringLiteral(" (%1% of %2 ticks)"), {f(lagged * 100.0 / ticks, 1), whole(ticks)})
                                    : QString();
    // The frames the status bar counts, not the pictures drawn: a preview presented in its window
    // or a still picture draws none while the canvas runs at its rate.
    const std::int64_t frames = programFrames(delta("ticks"), delta("output_frames"));
    lines.append(fill(QStringLiteral("frames %1 made (%2/s), %3 missed%4, %5 idle, %6 to outputs"),
                      {whole(frames), f(frames / elapsed, 1), whole(lagged), note, whole(delta("idle")),
                       whole(delta("output_frames"))}));
    if (const std::int64_t timed = delta("timed"); timed > 0) {
        const double n = static_cast<double>(timed);
        lines.append(fill(QStringLiteral("frame %1 ms (worst so far %2) = wait %3 (worst %4) + cpu %5 + blocked on gpu %6"),
                          {f(mean("frame_ms", n), 1), f(number(cur, "frame_max_ms"), 1), f(mean("wait_ms", n), 1),
                           f(number(cur, "wait_max_ms"), 1), f(mean("encode_ms", n), 1), f(mean("gpu_ms", n), 1)}));
    }
    if (const std::int64_t steps = delta("steps"); steps > 0) {
        QString line = fill(QStringLiteral("tick %1 ms (worst so far %2), %3 over the period, %4 caught up"),
                            {f(mean("step_ms", static_cast<double>(steps)), 1), f(number(cur, "step_max_ms"), 1),
                             whole(delta("steps_over")), whole(delta("caught_up"))});
        if (const std::int64_t sleeps = delta("sleeps"); sleeps > 0) {
            line += fill(QStringLiteral("; sleeps woke %1 ms late (worst so far %2)"),
                         {f(mean("woke_late_ms", static_cast<double>(sleeps)), 2), f(number(cur, "woke_late_max_ms"), 1)});
        }
        lines.append(line);
    }
}

// Of the first `most` [name, ms] pairs, those of at least 0.01 ms a frame.
QString topEntries(const QJsonArray& pairs, qsizetype most, double frames) {
    QStringList parts;
    for (qsizetype i = 0; i < std::min(pairs.size(), most); ++i) {
        const QJsonArray pair = pairs.at(i).toArray();
        const double perFrame = pair.at(1).toDouble() / frames;
        if (perFrame >= 0.01) {
            parts.append(pair.at(0).toString() + QLatin1Char(' ') + f(perFrame, 2));
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString webPageText(const QJsonObject& w, double win) {
    const double sent = std::max(number(w, "sent"), 1.0);
    const double up = std::max(number(w, "uploaded"), 1.0);
    QString page = fill(QStringLiteral("%1 %2 %3/s drawn, %4/s shown, %5 skipped, %6 MB/s through memory, copy %7 ms "
                                       "(max %8), upload %9 ms, %10 ms to texture (max %11)"),
                        {text(w, "name"), text(w, "path"), f(number(w, "drawn") / win, 1),
                         f(number(w, "uploaded") / win, 1), whole(integer(w, "skipped")),
                         f((number(w, "upload_bytes") + number(w, "cpu_bytes")) / 1e6 / win, 0),
                         f(number(w, "copy_ms") / sent, 2), f(number(w, "copy_max_ms"), 1),
                         f(number(w, "upload_ms") / up, 2), f(number(w, "latency_ms") / up, 1),
                         f(number(w, "latency_max_ms"), 1)});
    if (number(w, "unchanged") > 0 || number(w, "parts") > 0) {
        page += fill(QStringLiteral(", %1/s unchanged, %2/s only what changed"),
                     {f(number(w, "unchanged") / win, 1), f(number(w, "parts") / win, 1)});
    }
    return page;
}

QString captureText(const QJsonObject& s, double win) {
    const double sent = std::max(number(s, "sent"), 1.0);
    const double up = std::max(number(s, "uploaded"), 1.0);
    QString path = text(s, "path");
    if (path == QLatin1String("cpu") && !text(s, "why").isEmpty()) {
        path += QStringLiteral(" (%1)").arg(text(s, "why"));
    }
    QString capture = fill(
        QStringLiteral("%1 %2 %3/s grabbed (%13/s skipped), %4/s sent, %5/s shown, %6 MB/s through memory, capture %7 "
                       "ms (max %8), upload %9 ms (max %10), %11 ms to texture (max %12)"),
        {text(s, "name"), path, f(number(s, "grabbed") / win, 1), f(number(s, "sent") / win, 1),
         f(number(s, "uploaded") / win, 1), f((number(s, "upload_bytes") + number(s, "cpu_bytes")) / 1e6 / win, 0),
         f(number(s, "copy_ms") / sent, 2), f(number(s, "copy_max_ms"), 1), f(number(s, "upload_ms") / up, 2),
         f(number(s, "upload_max_ms"), 1), f(number(s, "latency_ms") / up, 1), f(number(s, "latency_max_ms"), 1),
         f(number(s, "skipped") / win, 1)});
    const QString mode = text(s, "mode");
    if (!mode.isEmpty()) {
        capture += QStringLiteral(", demand now ") +
                   (mode == QLatin1String("trickle")   ? QStringLiteral("trickle (2/s, nothing draws it)")
                    : mode == QLatin1String("resting") ? QStringLiteral("resting (shows nowhere)")
                                                       : QStringLiteral("full rate"));
        const double full = number(s, "full_s");
        const double trickle = number(s, "trickle_s");
        const double rest = number(s, "rest_s");
        const double total = full + trickle + rest;
        if (total > 0 && std::max({full, trickle, rest}) < total - 0.5) {
            QStringList split;
            if (full >= 0.05) {
                split.append(QStringLiteral("full %1 s").arg(f(full, 0)));
            }
            if (trickle >= 0.05) {
                split.append(QStringLiteral("trickle %1 s").arg(f(trickle, 0)));
            }
            if (rest >= 0.05) {
                split.append(QStringLiteral("resting %1 s").arg(f(rest, 0)));
            }
            capture += QStringLiteral(" (%1)").arg(split.join(QStringLiteral(", ")));
        }
    }
    return capture;
}

QString mediaText(const QJsonObject& m, double win) {
    const QString path = text(m, "path");
    QString media = fill(QStringLiteral("%1%2 %3/s shown, %4 late, %5 dropped, sound ran dry %6x"),
                         {text(m, "name"), path.isEmpty() ? QString() : QLatin1Char(' ') + path,
                          f(number(m, "shown") / win, 1), whole(integer(m, "late")), whole(integer(m, "dropped")),
                          whole(integer(m, "sound_dry"))});
    if (integer(m, "uneven") > 0) {
        media += QStringLiteral(", played unevenly %1x").arg(integer(m, "uneven"));
    }
    return media;
}

void pipelineLines(const QJsonObject& p, double elapsed, QStringList& lines) {
    // The clock handed no report over since the last line (it is held up): none is waited for.
    if (p.contains(QLatin1String("known")) && !p.value(QLatin1String("known")).toBool()) {
        lines.append(QStringLiteral("pipelines not known yet"));
        return;
    }
    const double frames = number(p, "frames");
    const double secs = number(p, "secs");
    const double win = secs > 0.5 ? secs : elapsed;
    if (frames > 0) {
        QString line = fill(QStringLiteral("top ms/frame: %1; gpu wait %2"),
                            {topEntries(p.value("stages").toArray(), 8, frames), f(number(p, "gpu_ms") / frames, 2)});
        if (!text(p, "gpu_priority").isEmpty()) {
            line += QStringLiteral(" (%1)").arg(text(p, "gpu_priority"));
        }
        if (const QString items = topEntries(p.value("items").toArray(), 5, frames); !items.isEmpty()) {
            line += QStringLiteral("; ") + items;
        }
        lines.append(line);
    }
    const QJsonArray web = p.value("web").toArray();
    if (!web.isEmpty()) {
        QStringList pages;
        for (qsizetype i = 0; i < std::min<qsizetype>(web.size(), 8); ++i) {
            pages.append(webPageText(web.at(i).toObject(), win));
        }
        lines.append(fill(QStringLiteral("web pages %1: %2"), {whole(web.size()), pages.join(QStringLiteral("; "))}));
    }
    const QJsonArray paused = p.value("web_paused").toArray();
    if (!paused.isEmpty()) {
        lines.append(fill(QStringLiteral("web pages paused (not showing) %1: %2"),
                          {whole(paused.size()), firstNames(paused, 8).join(QStringLiteral(", "))}));
    }
    const QJsonArray screens = p.value("screens").toArray();
    if (!screens.isEmpty()) {
        QStringList captures;
        for (qsizetype i = 0; i < std::min<qsizetype>(screens.size(), 4); ++i) {
            captures.append(captureText(screens.at(i).toObject(), win));
        }
        lines.append(fill(QStringLiteral("screen captures %1: %2"),
                          {whole(screens.size()), captures.join(QStringLiteral("; "))}));
    }
    const QJsonArray idle = p.value("screens_idle").toArray();
    if (!idle.isEmpty()) {
        lines.append(fill(QStringLiteral("screen captures idle (not showing) %1: %2"),
                          {whole(idle.size()), firstNames(idle, 8).join(QStringLiteral(", "))}));
    }
    const QJsonArray media = p.value("media").toArray();
    if (!media.isEmpty()) {
        QStringList shown;
        for (qsizetype i = 0; i < std::min<qsizetype>(media.size(), 6); ++i) {
            shown.append(mediaText(media.at(i).toObject(), win));
        }
        if (media.size() > 6) {
            shown.append(QStringLiteral("…"));
        }
        lines.append(fill(QStringLiteral("media %1: %2"), {whole(media.size()), shown.join(QStringLiteral("; "))}));
    }
}

void gpuLine(const QJsonObject& usage, QStringList& lines) {
    const QJsonObject g = usage.value("gpu").toObject();
    if (!usage.value("gpu_supported").toBool() || g.isEmpty()) {
        return;
    }
    QStringList engines;
    for (const QJsonValue& value : g.value("engines").toArray()) {
        const QJsonObject e = value.toObject();
        if (number(e, "ours") >= 0.5 || number(e, "all") >= 5) {
            engines.append(fill(QStringLiteral("%1 %2/%3"), {text(e, "engine"), f(number(e, "ours"), 0), f(number(e, "all"), 0)}));
        }
    }
    const QJsonValue encode = g.value("encode_percent");
    const QString name = g.value("name").isString() ? text(g, "name") : text(g, "key");
    QString line = fill(QStringLiteral("GPU (status bar) drawing %1%, encoding %2 on %3"),
                        {f(number(g, "render_percent"), 0),
                         encode.isDouble() && std::isfinite(encode.toDouble()) ? f(encode.toDouble(), 0) + QLatin1Char('%')
                                                                                 : QStringLiteral("-"),
                         name});
    if (!engines.isEmpty()) {
        line += QStringLiteral(", engines ours/whole computer: ") + engines.join(QStringLiteral(", "));
    }
    lines.append(line);
}

void detectorLine(const QJsonArray& costs, double elapsed, QStringList& lines) {
    double sum = 0;
    for (const QJsonValue& value : costs) {
        sum += number(value.toObject(), "ms");
    }
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(costs.size(), 5); ++i) {
        const QJsonObject r = costs.at(i).toObject();
        const double samples = number(r, "samples");
        if (samples > 0) {
            parts.append(fill(QStringLiteral("%1 %2 ms x %3/s"),
                              {text(r, "name"), f(number(r, "ms") / samples, 1), f(samples / elapsed, 1)}));
        }
    }
    lines.append(fill(QStringLiteral("detect %1% of one core: %2"),
                      {f(sum * 100 / 1000 / elapsed, 0), parts.join(QStringLiteral(", "))}));
}

void pluginLine(const QJsonArray& plugins, QStringList& lines) {
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(plugins.size(), 4); ++i) {
        const QJsonObject q = plugins.at(i).toObject();
        parts.append(fill(QStringLiteral("%1 %2 frames %3 late %4 failed, ready %5 ms mean %6 max, render() %7 ms mean "
                                         "%8 max (%9)"),
                          {text(q, "name"), whole(integer(q, "frames")), whole(integer(q, "late")),
                           whole(integer(q, "failed")), f(number(q, "ready_ms_mean"), 2), f(number(q, "ready_ms_max"), 2),
                           f(number(q, "render_ms_mean"), 2), f(number(q, "render_ms_max"), 2),
                           q.value("transport").isString() ? text(q, "transport") : QStringLiteral("no textures yet")}));
    }
    lines.append(QStringLiteral("plugins: ") + parts.join(QStringLiteral("; ")));
}

void audioLine(const QJsonObject& audio, PerfLast& last, QStringList& lines) {
    QHash<QString, std::int64_t> counts;
    std::int64_t total = 0;
    std::vector<std::pair<std::int64_t, QString>> kept;
    for (const QJsonValue& value : audio.value("per").toArray()) {
        const QJsonObject source = value.toObject();
        const QString id = text(source, "id");
        const std::int64_t count = integer(source, "underruns");
        counts.insert(id, count);
        if (last.underrunsSeen) {
            const std::int64_t old = last.underruns.value(id, 0);
            const std::int64_t period = count < old ? count : count - old;
            total += period;
            if (period > 0) {
                kept.emplace_back(period, text(source, "name"));
            }
        }
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList named;
    for (size_t i = 0; i < std::min<size_t>(kept.size(), 3); ++i) {
        named.append(kept[i].second + QLatin1Char(' ') + whole(kept[i].first));
    }
    lines.append(fill(QStringLiteral("audio %1 sources, %2 underruns%3"),
                      {whole(integer(audio, "sources")), whole(total),
                       named.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(named.join(QStringLiteral(", ")))}));
    last.underruns = counts;
    last.underrunsSeen = true;
}

void processLine(const PerfMeasures& measures, double cpuPercent, QStringList& lines) {
    const ProcessCounters& c = measures.counters;
    QStringList known;
    if (c.privateBytes != -1) {
        known.append(QStringLiteral("private ") + formatBytes(static_cast<double>(c.privateBytes)));
    }
    if (c.handles != -1) {
        known.append(whole(c.handles) + QStringLiteral(" handles"));
    }
    if (c.threads != -1) {
        known.append(whole(c.threads) + QStringLiteral(" threads"));
    }
    const double memory = static_cast<double>(c.workingSet != -1 ? c.workingSet : measures.workingSet);
    lines.append(fill(QStringLiteral("CPU %1% of one core, memory %2%3"),
                      {f(cpuPercent, 0), formatBytes(memory),
                       known.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(known.join(QStringLiteral(", ")))}));
}

void threadsLine(const QHash<QString, double>& snap, const QHash<QString, double>& before, double elapsed,
                 QStringList& lines) {
    std::vector<std::pair<double, QString>> busy;
    for (auto it = snap.begin(); it != snap.end(); ++it) {
        const double share = std::max(it.value() - before.value(it.key(), 0), 0.0) * 100 / elapsed;
        if (share >= 2) {
            busy.emplace_back(share, it.key());
        }
    }
    std::sort(busy.begin(), busy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList shown;
    for (size_t i = 0; i < std::min<size_t>(busy.size(), 8); ++i) {
        shown.append(busy[i].second + QLatin1Char(' ') + f(busy[i].first, 0) + QLatin1Char('%'));
    }
    if (!shown.isEmpty()) {
        lines.append(QStringLiteral("threads: ") + shown.join(QStringLiteral(", ")));
    }
}

void nameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

}  // namespace

PerfMessages sampleTick(const PerfProviders& providers, PerfLast& last, const PerfMeasures& measures) {
    PerfMessages messages;
    const double elapsed = std::max((measures.nowMs - last.atMs) / 1000.0, 0.001);
    const double cpuPercent = (measures.cpuSeconds - last.cpuSeconds) * 100 / elapsed;

    const QString graphics = providers.gpuStatus ? providers.gpuStatus() : QString();
    if (!graphics.isEmpty() && graphics != last.graphics) {
        messages.graphics = QStringLiteral("Graphics: ") + graphics;
        last.graphics = graphics;
    }
    QStringList lines;
    if (const QJsonObject clock = providers.clockStats ? providers.clockStats() : QJsonObject(); !clock.isEmpty()) {
        clockLines(clock, last.clock, elapsed, lines);
        last.clock = clock;
    }
    pipelineLines(providers.pipelineStats ? providers.pipelineStats() : QJsonObject(), elapsed, lines);
    if (!graphics.isEmpty() && providers.gpuUsage) {
        gpuLine(providers.gpuUsage(graphics), lines);
    }
    if (const QJsonArray costs = providers.detectorCosts ? providers.detectorCosts() : QJsonArray(); !costs.isEmpty()) {
        detectorLine(costs, elapsed, lines);
    }
    if (const QJsonArray plugins = providers.pluginStats ? providers.pluginStats() : QJsonArray(); !plugins.isEmpty()) {
        pluginLine(plugins, lines);
    }
    if (const QJsonObject audio = providers.audioStats ? providers.audioStats() : QJsonObject(); !audio.isEmpty()) {
        audioLine(audio, last, lines);
    }
    if (const QJsonObject live = providers.liveStatus ? providers.liveStatus() : QJsonObject();
        !live.isEmpty() && text(live, "state") != QLatin1String("off")) {
        lines.append(QStringLiteral("live ") +
                     QString::fromUtf8(QJsonDocument(live).toJson(QJsonDocument::Compact)).left(kLiveChars));
    }
    processLine(measures, cpuPercent, lines);
    threadsLine(measures.threadCpu, last.threadCpu, elapsed, lines);
    last.threadCpu = measures.threadCpu;
    messages.perf = QStringLiteral("[perf] ") + lines.join(QStringLiteral(" | "));

    // The core answers at once with the renderer's last measurement and has the next one taken:
    // asked a period ahead, the line's figures are at most a period old.
    if (last.ticks % kMemoryEvery == kMemoryEvery - 1 && providers.memoryStats) {
        (void)providers.memoryStats();
    }
    if (last.ticks % kMemoryEvery == 0) {
        if (const QJsonObject report = providers.memoryStats ? providers.memoryStats() : QJsonObject(); !report.isEmpty()) {
            if (const QString line = rendererMemoryLine(report); !line.isEmpty()) {
                messages.memory = QStringLiteral("[memory] ") + line;
            }
        }
    }
    last.ticks += 1;
    last.cpuSeconds = measures.cpuSeconds;
    last.atMs = measures.nowMs;
    return messages;
}

int perfPeriodMs(const QByteArray& value) {
    bool ok = false;
    const int period = value.trimmed().toInt(&ok);
    return ok && period >= kShortestPeriodMs ? period : kDefaultPeriodMs;
}

void startPerf(PerfProviders providers, int periodMs) {
    nameThisThread("tandra-ui");
    graphicsText() = providers.gpuStatus;
    auto last = std::make_shared<PerfLast>();
    last->cpuSeconds = processCpuSeconds();
    last->atMs = QDateTime::currentMSecsSinceEpoch();
    last->threadCpu = threadCpuTimes();
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(periodMs);
    QObject::connect(timer, &QTimer::timeout, timer, [providers = std::move(providers), last] {
        PerfMeasures measures;
        measures.nowMs = QDateTime::currentMSecsSinceEpoch();
        measures.cpuSeconds = processCpuSeconds();
        measures.counters = processCounters();
        measures.workingSet = workingSetBytes();
        measures.threadCpu = threadCpuTimes();
        const PerfMessages messages = sampleTick(providers, *last, measures);
        if (!messages.graphics.isEmpty()) {
            qInfo().noquote() << messages.graphics;
        }
        qInfo().noquote() << messages.perf;
        if (!messages.memory.isEmpty()) {
            qInfo().noquote() << messages.memory;
        }
    });
    timer->start();
}

}  // namespace tandra::sessionlog
