// The fixed tables of setting labels, and the label made from a key no table knows.

#include "sources/property_labels.h"

#include <QCoreApplication>
#include <QHash>

#include <iterator>

namespace tandra {
namespace {

struct Row {
    const char* key;
    const char* label;
};

constexpr Row kPropertyRows[] = {
    {"obs_settings", QT_TRANSLATE_NOOP("QObject", "Settings imported from OBS")},
    {"audio", QT_TRANSLATE_NOOP("QObject", "Audio")},
    {"filters", QT_TRANSLATE_NOOP("QObject", "Effects")},
    {"file", QT_TRANSLATE_NOOP("QObject", "File")},
    {"files", QT_TRANSLATE_NOOP("QObject", "Playlist")},
    {"loop", QT_TRANSLATE_NOOP("QObject", "Loop")},
    {"shuffle", QT_TRANSLATE_NOOP("QObject", "Shuffle")},
    {"restart_when_shown", QT_TRANSLATE_NOOP("QObject", "Start over when shown")},
    {"clear_when_done", QT_TRANSLATE_NOOP("QObject", "Show nothing when it ends")},
    {"unload_when_hidden", QT_TRANSLATE_NOOP("QObject", "Free memory when hidden")},
    {"speed", QT_TRANSLATE_NOOP("QObject", "Speed")},
    {"device", QT_TRANSLATE_NOOP("QObject", "Device")},
    {"application", QT_TRANSLATE_NOOP("QObject", "Application")},
    {"device_path", QT_TRANSLATE_NOOP("QObject", "Device")},
    {"capture_resolution", QT_TRANSLATE_NOOP("QObject", "Resolution")},
    {"capture_fps", QT_TRANSLATE_NOOP("QObject", "Frame rate")},
    {"layout_size", QT_TRANSLATE_NOOP("QObject", "Layout size")},
    {"size_hint", QT_TRANSLATE_NOOP("QObject", "Starting size")},
    {"url", QT_TRANSLATE_NOOP("QObject", "Address")},
    {"width", QT_TRANSLATE_NOOP("QObject", "Page width")},
    {"height", QT_TRANSLATE_NOOP("QObject", "Page height")},
    {"css", QT_TRANSLATE_NOOP("QObject", "Custom CSS")},
    {"refresh_when_shown", QT_TRANSLATE_NOOP("QObject", "Refresh when shown")},
    {"window", QT_TRANSLATE_NOOP("QObject", "Window")},
    {"display", QT_TRANSLATE_NOOP("QObject", "Display")},
    {"priority", QT_TRANSLATE_NOOP("QObject", "Find it by")},
    {"capture_mode", QT_TRANSLATE_NOOP("QObject", "Capture mode")},
    {"client_area", QT_TRANSLATE_NOOP("QObject", "Hide the title bar")},
    {"pick", QT_TRANSLATE_NOOP("QObject", "Choice in the system dialog")},
    {"sender", QT_TRANSLATE_NOOP("QObject", "Sender")},
    {"alpha", QT_TRANSLATE_NOOP("QObject", "Transparency")},
    {"source", QT_TRANSLATE_NOOP("QObject", "Shows")},
    {"color", QT_TRANSLATE_NOOP("QObject", "Color")},
    {"text", QT_TRANSLATE_NOOP("QObject", "Text")},
    {"font_family", QT_TRANSLATE_NOOP("QObject", "Font")},
    {"weight", QT_TRANSLATE_NOOP("QObject", "Weight")},
    {"align", QT_TRANSLATE_NOOP("QObject", "Align")},
    {"kind", QT_TRANSLATE_NOOP("QObject", "Blur")},
    {"radius", QT_TRANSLATE_NOOP("QObject", "Strength")},
    {"angle", QT_TRANSLATE_NOOP("QObject", "Angle")},
    {"block", QT_TRANSLATE_NOOP("QObject", "Block size")},
    {"feather_x", QT_TRANSLATE_NOOP("QObject", "Feather across")},
    {"feather_y", QT_TRANSLATE_NOOP("QObject", "Feather down")},
    {"tint", QT_TRANSLATE_NOOP("QObject", "Tint")},
    {"tint_amount", QT_TRANSLATE_NOOP("QObject", "Tint amount")},
    {"brightness", QT_TRANSLATE_NOOP("QObject", "Brightness")},
    {"interval_ms", QT_TRANSLATE_NOOP("QObject", "Each picture")},
    {"transition", QT_TRANSLATE_NOOP("QObject", "Change")},
    {"transition_ms", QT_TRANSLATE_NOOP("QObject", "Fade length")},
    {"fit", QT_TRANSLATE_NOOP("QObject", "Pictures")},
    {"obs_id", QT_TRANSLATE_NOOP("QObject", "OBS source id")},
    {"follow", QT_TRANSLATE_NOOP("QObject", "Follows")},
    {"colors", QT_TRANSLATE_NOOP("QObject", "Colors from")},
    {"palette", QT_TRANSLATE_NOOP("QObject", "Palette")},
    {"points", QT_TRANSLATE_NOOP("QObject", "Points")},
    {"edges", QT_TRANSLATE_NOOP("QObject", "Edges")},
    {"intensity", QT_TRANSLATE_NOOP("QObject", "Intensity")},
    {"softness", QT_TRANSLATE_NOOP("QObject", "Softness")},
    {"reach", QT_TRANSLATE_NOOP("QObject", "Reach")},
    {"drift", QT_TRANSLATE_NOOP("QObject", "Drift")},
    {"ease", QT_TRANSLATE_NOOP("QObject", "Ease")},
    {"react", QT_TRANSLATE_NOOP("QObject", "Moves with sound")},
    {"react_amount", QT_TRANSLATE_NOOP("QObject", "Sound amount")},
    {"texture", QT_TRANSLATE_NOOP("QObject", "Texture")},
    {"config", QT_TRANSLATE_NOOP("QObject", "Layout")},
    {"gamepad", QT_TRANSLATE_NOOP("QObject", "Gamepad")},
    {"mouse_sensitivity", QT_TRANSLATE_NOOP("QObject", "Mouse sensitivity")},
    {"mouse_deadzone", QT_TRANSLATE_NOOP("QObject", "Mouse dead zone")},
    {"timer_mode", QT_TRANSLATE_NOOP("QObject", "Counts")},
    {"timer_duration_ms", QT_TRANSLATE_NOOP("QObject", "Starts at")},
    {"timer_format", QT_TRANSLATE_NOOP("QObject", "Shows time as")},
    {"timer_zero_text", QT_TRANSLATE_NOOP("QObject", "At zero, show")},
    {"timer_keep_running", QT_TRANSLATE_NOOP("QObject", "Keep running when Studio closes")},
    {"timer_state", QT_TRANSLATE_NOOP("QObject", "Its time")},
};

constexpr Row kAudioRows[] = {
    {"gain_db", QT_TRANSLATE_NOOP("QObject", "Volume")},
    {"muted", QT_TRANSLATE_NOOP("QObject", "Mute")},
    {"monitor", QT_TRANSLATE_NOOP("QObject", "Monitoring")},
    {"mono", QT_TRANSLATE_NOOP("QObject", "Mono")},
    {"pan", QT_TRANSLATE_NOOP("QObject", "Balance")},
    {"sync_offset", QT_TRANSLATE_NOOP("QObject", "Sync offset")},
    {"tracks", QT_TRANSLATE_NOOP("QObject", "Tracks")},
    {"stem", QT_TRANSLATE_NOOP("QObject", "Cutter+ stem")},
    {"group", QT_TRANSLATE_NOOP("QObject", "Audio folder")},
    {"sort_order", QT_TRANSLATE_NOOP("QObject", "Mixer order")},
    {"visibility", QT_TRANSLATE_NOOP("QObject", "Audio routing")},
    {"viewer_volume", QT_TRANSLATE_NOOP("QObject", "Viewers start at")},
    {"viewer_muted", QT_TRANSLATE_NOOP("QObject", "Viewers start muted")},
};

constexpr Row kObsRows[] = {
    {"local_file", QT_TRANSLATE_NOOP("QObject", "File")},
    {"is_local_file", QT_TRANSLATE_NOOP("QObject", "Local file")},
    {"input", QT_TRANSLATE_NOOP("QObject", "Network address")},
    {"looping", QT_TRANSLATE_NOOP("QObject", "Loop")},
    {"restart_on_activate", QT_TRANSLATE_NOOP("QObject", "Start over when shown")},
    {"clear_on_media_end", QT_TRANSLATE_NOOP("QObject", "Show nothing when it ends")},
    {"close_when_inactive", QT_TRANSLATE_NOOP("QObject", "Free memory when hidden")},
    {"hw_decode", QT_TRANSLATE_NOOP("QObject", "Hardware decoding")},
    {"buffering_mb", QT_TRANSLATE_NOOP("QObject", "Network buffer (MB)")},
    {"reconnect_delay_sec", QT_TRANSLATE_NOOP("QObject", "Reconnect delay (seconds)")},
    {"speed_percent", QT_TRANSLATE_NOOP("QObject", "Speed (%)")},
    {"linear_alpha", QT_TRANSLATE_NOOP("QObject", "Linear alpha")},
    {"io.overlay_image", QT_TRANSLATE_NOOP("QObject", "Texture")},
    {"io.layout_file", QT_TRANSLATE_NOOP("QObject", "Layout")},
    {"io.controller_id", QT_TRANSLATE_NOOP("QObject", "Gamepad")},
    {"io.controller_l_deadzone", QT_TRANSLATE_NOOP("QObject", "Left stick dead zone")},
    {"io.controller_r_deadzone", QT_TRANSLATE_NOOP("QObject", "Right stick dead zone")},
    {"io.mouse_sens", QT_TRANSLATE_NOOP("QObject", "Mouse sensitivity")},
    {"io.mouse_deadzone", QT_TRANSLATE_NOOP("QObject", "Mouse dead zone")},
    {"io.monitor_use_center", QT_TRANSLATE_NOOP("QObject", "Measure from the screen's center")},
    {"io.monitor_h_center", QT_TRANSLATE_NOOP("QObject", "Screen center across")},
    {"io.monitor_v_center", QT_TRANSLATE_NOOP("QObject", "Screen center down")},
    {"io.use_evdev", QT_TRANSLATE_NOOP("QObject", "Read input devices directly")},
    {"io.evdev_path", QT_TRANSLATE_NOOP("QObject", "Input device")},
    {"io.input_source", QT_TRANSLATE_NOOP("QObject", "Input from")},
    {"color_range", QT_TRANSLATE_NOOP("QObject", "Color range")},
    {"seekable", QT_TRANSLATE_NOOP("QObject", "Seekable")},
    {"url", QT_TRANSLATE_NOOP("QObject", "Address")},
    {"width", QT_TRANSLATE_NOOP("QObject", "Page width")},
    {"height", QT_TRANSLATE_NOOP("QObject", "Page height")},
    {"css", QT_TRANSLATE_NOOP("QObject", "Custom CSS")},
    {"fps", QT_TRANSLATE_NOOP("QObject", "Frame rate")},
    {"fps_custom", QT_TRANSLATE_NOOP("QObject", "Custom frame rate")},
    {"reroute_audio", QT_TRANSLATE_NOOP("QObject", "Control audio via Studio")},
    {"restart_when_active", QT_TRANSLATE_NOOP("QObject", "Refresh when shown")},
    {"shutdown", QT_TRANSLATE_NOOP("QObject", "Shut down when hidden")},
    {"keep_running_hidden", QT_TRANSLATE_NOOP("QObject", "Keep running when hidden")},
    {"webpage_control_level", QT_TRANSLATE_NOOP("QObject", "Page permissions")},
    {"window", QT_TRANSLATE_NOOP("QObject", "Window")},
    {"priority", QT_TRANSLATE_NOOP("QObject", "Find it by")},
    {"method", QT_TRANSLATE_NOOP("QObject", "Capture method")},
    {"capture_mode", QT_TRANSLATE_NOOP("QObject", "Capture mode")},
    {"cursor", QT_TRANSLATE_NOOP("QObject", "Show the pointer")},
    {"capture_cursor", QT_TRANSLATE_NOOP("QObject", "Show the pointer")},
    {"client_area", QT_TRANSLATE_NOOP("QObject", "Hide the title bar")},
    {"force_sdr", QT_TRANSLATE_NOOP("QObject", "Force SDR")},
    {"compatibility", QT_TRANSLATE_NOOP("QObject", "Multi-adapter compatibility")},
    {"monitor", QT_TRANSLATE_NOOP("QObject", "Display")},
    {"monitor_id", QT_TRANSLATE_NOOP("QObject", "Display")},
    {"device_id", QT_TRANSLATE_NOOP("QObject", "Device")},
    {"video_device_id", QT_TRANSLATE_NOOP("QObject", "Device")},
    {"resolution", QT_TRANSLATE_NOOP("QObject", "Resolution")},
    {"frame_interval", QT_TRANSLATE_NOOP("QObject", "Frame rate")},
    {"use_device_timing", QT_TRANSLATE_NOOP("QObject", "Use device timestamps")},
    {"file", QT_TRANSLATE_NOOP("QObject", "File")},
    {"unload", QT_TRANSLATE_NOOP("QObject", "Free memory when hidden")},
};

template <std::size_t N>
QHash<QString, const char*> tableOf(const Row (&rows)[N]) {
    QHash<QString, const char*> table;
    table.reserve(static_cast<qsizetype>(N));
    for (const Row& row : rows) {
        table.insert(QString::fromLatin1(row.key), row.label);
    }
    return table;
}

QString lookUp(const QHash<QString, const char*>& table, const QString& key) {
    const auto found = table.constFind(key);
    if (found == table.constEnd()) {
        return humanizeKey(key);
    }
    return QCoreApplication::translate("QObject", found.value());
}

}  // namespace

QString humanizeKey(const QString& key) {
    QString label = key;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty()) {
        label[0] = label[0].toUpper();
    }
    return label;
}

QString propertyLabel(const QString& key, const QString& typeId) {
    if (key == QLatin1String("size")) {
        const bool textHeight =
            typeId == QLatin1String("tandra.text") || typeId == QLatin1String("tandra.timer");
        return textHeight ? QCoreApplication::translate("QObject", "Text size")
                          : QCoreApplication::translate("QObject", "Size");
    }
    static const QHash<QString, const char*> table = tableOf(kPropertyRows);
    return lookUp(table, key);
}

QString audioPropertyLabel(const QString& key) {
    static const QHash<QString, const char*> table = tableOf(kAudioRows);
    return lookUp(table, key);
}

QString obsSettingLabel(const QString& key) {
    static const QHash<QString, const char*> table = tableOf(kObsRows);
    return lookUp(table, key);
}

}  // namespace tandra
