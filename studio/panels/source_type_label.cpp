#include "panels/source_type_label.h"

#include <QCoreApplication>

namespace tandra {

QString sourceTypeLabel(const QString& typeId) {
    static constexpr struct {
        const char* typeId;
        const char* label;
    } kLabels[] = {
        {"tandra.text", QT_TRANSLATE_NOOP("QObject", "Text")},
        {"tandra.timer", QT_TRANSLATE_NOOP("QObject", "Timer")},
        {"tandra.color", QT_TRANSLATE_NOOP("QObject", "Color")},
        {"tandra.aurora", QT_TRANSLATE_NOOP("QObject", "Aurora")},
        {"tandra.visualizer", QT_TRANSLATE_NOOP("QObject", "Audio visualizer")},
        {"tandra.switcher", QT_TRANSLATE_NOOP("QObject", "Switcher")},
        {"tandra.blur_box", QT_TRANSLATE_NOOP("QObject", "Blur box")},
        {"tandra.chat", QT_TRANSLATE_NOOP("QObject", "Chat overlay")},
        {"tandra.image", QT_TRANSLATE_NOOP("QObject", "Image")},
        {"tandra.media", QT_TRANSLATE_NOOP("QObject", "Media")},
        {"tandra.slideshow", QT_TRANSLATE_NOOP("QObject", "Slideshow")},
        {"tandra.browser", QT_TRANSLATE_NOOP("QObject", "Web page")},
        {"tandra.input_overlay", QT_TRANSLATE_NOOP("QObject", "Input overlay")},
        {"tandra.display_capture", QT_TRANSLATE_NOOP("QObject", "Display capture")},
        {"tandra.window_capture", QT_TRANSLATE_NOOP("QObject", "Window capture")},
        {"tandra.game_capture", QT_TRANSLATE_NOOP("QObject", "Game capture")},
        {"tandra.camera", QT_TRANSLATE_NOOP("QObject", "Camera")},
        {"tandra.audio_input", QT_TRANSLATE_NOOP("QObject", "Microphone")},
        {"tandra.audio_output", QT_TRANSLATE_NOOP("QObject", "Desktop audio")},
        {"tandra.mirror", QT_TRANSLATE_NOOP("QObject", "Mirror")},
        {"tandra.ndi", QT_TRANSLATE_NOOP("QObject", "NDI source")},
        {"tandra.dynamic", QT_TRANSLATE_NOOP("QObject", "Dynamic picture")},
    };
    for (const auto& entry : kLabels) {
        if (typeId == QLatin1String(entry.typeId)) {
            return QCoreApplication::translate("QObject", entry.label);
        }
    }
    return QCoreApplication::translate("QObject", "Source");
}

}  // namespace tandra
