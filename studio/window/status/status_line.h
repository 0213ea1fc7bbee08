#pragma once
// The words of the status bar's readouts and of the capture notice, built from the core's
// usage report and clock statistics. Plain functions: they keep no state and ask nothing.

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace tandra::statusline {

struct UsageReadout {
    QString text;
    QString rateText;
    QString toolTip;
};

struct CaptureLine {
    // Appended to the rate label; empty when no capture is starved.
    QString text;
    // Empty when no capture is listed.
    QString toolTip;
};

struct CaptureNotice {
    qint64 seq = 0;
    QString title;
    QString detail;
    QString brief;
};

// Beside the rate label: the source whose filters hold the program back; empty when none does.
struct SlowFilters {
    QString text;
    QString toolTip;
};

QString tr(const char* text);

// "under 1" for a rate above 0 and below 0.95, otherwise the whole number (negative as 0).
QString fpsText(double fps);
// Clamped to 0..100: one decimal below 9.95, a whole number from there.
QString percentText(double percent);
// The object's "render_percent", within 0..100.
double renderPercent(const QJsonObject& use);
bool isVideoEngine(const QJsonObject& engine);
QString videoEngineText(const QJsonObject& use);
// The card's name from the status text "GPU: <name> (<backend>)".
QString gpuNameFromStatus(const QString& status);
// "NVIDIA GeForce RTX 4070" as "RTX 4070", "AMD Radeon(TM) 780M Graphics" as "Radeon 780M".
QString shortGpuName(const QString& name);
QString captureKindPhrase(const QString& kind);
QString captureKindWord(const QString& kind);
// The trimmed name, or empty when it only repeats the kind.
QString captureName(const QString& name, const QString& kind);

UsageReadout usageReadout(const QJsonObject& usage, double programRate, double canvasRate,
                          const QString& gpuStatus);
CaptureLine captureLine(const QJsonObject& captures);
CaptureNotice captureNotice(const QJsonObject& captures);
// When the program draws under three quarters of the canvas's rate: the source whose filters
// took the most of the frames of `report` (the renderer's report: its "frames" and its "labelled"
// times, "filters: " and a source's name), once that is at least half a frame's time.
SlowFilters slowFilters(const QJsonObject& report, double programRate, double canvasRate);
// One card's use for the graphics-card dialog; empty when nothing is known.
QString cardUseText(const QJsonObject& usage, const QString& cardKey);

}  // namespace tandra::statusline
