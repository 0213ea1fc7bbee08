#include "inspector/sections/visualizer_rows.h"

#include <QStringList>

namespace tandra::visualizer {

const QStringList& rowKeys() {
    static const QStringList keys{
        "shape",     "bar_width", "bar_gap",         "step",           "mirror",
        "thickness", "wave_ms",   "inner_radius",    "rotation",       "channels",
        "low_hz",    "high_hz",   "log_freq",        "fft_size",       "window",
        "floor_db",  "gravity",   "smoothing",       "gradient_reach", "pulse",
        "hold",      "hold_ms",   "hide_on_silence", "normalize",      "reverse"};
    return keys;
}

QSet<QString> shownRows(const RowState& state) {
    const bool stepped = state.shape == QLatin1String("stepped");
    const bool waveform = state.shape == QLatin1String("waveform");
    const bool radial = state.shape == QLatin1String("radial");
    QSet<QString> shown{"shape", "channels", "pulse", "hide_on_silence", "normalize"};
    if (!waveform) {
        shown.insert("bar_width");
        shown.insert("bar_gap");
        for (const char* key : {"low_hz", "high_hz", "log_freq", "fft_size", "window", "floor_db",
                                "gravity", "smoothing", "hold", "reverse"}) {
            shown.insert(QString::fromLatin1(key));
        }
        if (state.hold) {
            shown.insert("hold_ms");
        }
    }
    if (stepped) {
        shown.insert("step");
    }
    if (!radial) {
        shown.insert("mirror");
    }
    if (waveform) {
        shown.insert("wave_ms");
        if (!state.mirror) {
            shown.insert("thickness");
        }
    }
    if (radial) {
        shown.insert("inner_radius");
        shown.insert("rotation");
    }
    if (state.gradientFill) {
        shown.insert("gradient_reach");
    }
    return shown;
}

}  // namespace tandra::visualizer
