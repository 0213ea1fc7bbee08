// What a labelled card says for a source whose picture only the renderer has: what the source
// is waiting for, or the size of the picture it shows now.

#include <QByteArray>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {
namespace {

// A text the renderer recorded; empty for none or for one it could not give as text.
QString recordedText(char* answer) {
    const QByteArray text = takeCoreString(answer);
    return text == R"({"error":"nul"})" ? QString() : QString::fromUtf8(text);
}

}  // namespace

QString PreviewWidget::liveSourceNote(const QString& sourceId) const {
    const QJsonObject source = core_.readers().source(sourceId);
    const QString type = source.value("type_id").toString();
    const bool capture = isCaptureType(type);
    const bool listed = capture || type == "tandra.browser" || type == "tandra.ndi" ||
                        type == "tandra.media" || type == "tandra.camera" || type == "tandra.chat";
    // Pictures shared between programs (Spout, Syphon) do not reach this system at all.
    if (!listed) {
        return tr("Sharing pictures between apps works on Windows (Spout) and macOS (Syphon).");
    }
    // The vertical preview's borrowed renderer is kept in the same member.
    TandraRenderer* renderer = ownRenderer_;
    if (renderer == nullptr) {
        return tr("Video plays in the GPU preview.");
    }
    const QByteArray id = sourceId.toUtf8();
    const QString message = recordedText(core_renderer_source_message(renderer, id.constData()));
    if (!message.isEmpty()) {
        return message;
    }
    const QString follow = recordedText(core_renderer_source_following(renderer, id.constData()));
    QString note;
    if (capture) {
        const QString recorded = recordedText(core_renderer_source_note(renderer, id.constData()));
        if (!recorded.isEmpty()) {
            note = '\n' + recorded;
        }
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (core_renderer_source_size(renderer, id.constData(), &width, &height) != 1) {
        if (type == "tandra.camera") {
            return tr("Starting the device…");
        }
        if (type == "tandra.ndi") {
            return valueText(source, "bandwidth") == "audio_only"
                       ? tr("Receiving sound only")
                       : tr("Connecting to the NDI sender…");
        }
        if (capture) {
            return tr("Starting the capture…");
        }
        if (type == "tandra.browser") {
            return tr("Loading the page…");
        }
        return tr("Starts when it's on screen");
    }
    if (!follow.isEmpty()) {
        return tr("Following %1 · %2 × %3").arg(follow).arg(width).arg(height) + note;
    }
    if (capture) {
        return tr("Capturing %1 × %2").arg(width).arg(height) + note;
    }
    if (type == "tandra.browser") {
        return tr("Showing %1 × %2").arg(width).arg(height);
    }
    if (type == "tandra.media") {
        return tr("Playing %1 × %2").arg(width).arg(height);
    }
    return tr("Receiving %1 × %2").arg(width).arg(height);
}

}  // namespace tandra
