// One Meld layer, other than a group, as a source of ours: the type and its typed settings, with
// the notes on what the user must know about it written into the report.

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "base/unicode.h"
#include "import-meld/import_context.h"
#include "import-meld/meld_values.h"

namespace tandra::meld {
namespace {

struct Writer {
    MeldImportContext& context;
    const json::Value& object;
    const std::string& layer_name;
    ConvertedSource& out;

    void set(std::string_view key, Value value) {
        out.settings.insert_or_assign(std::string(key), std::move(value));
    }
    void in_part(std::string_view tail) {
        context.report.in_part.push_back(fmt::format("\"{}\"{}", layer_name, tail));
    }
    void not_brought(std::string_view tail) {
        context.report.not_brought.push_back(fmt::format("\"{}\"{}", layer_name, tail));
    }
    std::string text(std::string_view key) const { return text_or(object, key, ""); }
};

// The fewest digits that read back as the same number, never with an exponent.
std::string plain_number(double value) {
    char buffer[1100];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

void text_layer(Writer& w, const std::string& kind) {
    std::string text = w.text("text");
    if (kind == "Markdown") {
        std::string plain = markdown_to_plain_text(text);
        if (plain != text) {
            w.in_part(": Markdown is drawn as plain text, its formatting marks taken off");
        }
        text = std::move(plain);
    } else {
        while (text.ends_with('\n')) {
            text.pop_back();
        }
    }
    if (flag(w.object, "isTextFromFile") == true && !w.text("filePath").empty()) {
        w.set("file", Value(PropertyPath{
                          w.context.resolve_media_path(w.layer_name, w.text("filePath"))}));
    }
    w.set("text", Value(PropertyText{std::move(text)}));
    std::string family = w.text("fontFamily");
    w.set("font_family", Value(PropertyText{family.empty() ? "Inter" : family}));
    w.set("size", Value(finite_number(w.object, "pixelSize").value_or(50) / w.context.meld_height));
    w.set("weight", Value(std::clamp(finite_number(w.object, "fontWeight").value_or(400), 100.0, 900.0)));
    Rgba color = parse_meld_color(w.text("foregroundColor")).value_or(Rgba{1, 1, 1, 1});
    if (flag(w.object, "foregroundColorEnabled") == false) {
        color.a = 0;
    }
    w.set("color", Value(color));
    if (flag(w.object, "isItalic") == true) {
        w.in_part(": italic isn't in Studio's text; it's upright");
    }
    if (flag(w.object, "backgroundColorEnabled") == true) {
        w.in_part(": its background color isn't in Studio's text; put a Color layer behind it");
    }
}

void rectangle_layer(Writer& w) {
    Rgba color = parse_meld_color(w.text("backgroundColor")).value_or(Rgba{0.93f, 0.93f, 0.93f, 1});
    if (flag(w.object, "backgroundColorEnabled") == false) {
        color.a = 0;
    }
    w.set("color", Value(color));
    const MeldFrame frame = read_meld_frame(w.object);
    w.set("size", Value(std::pair<double, double>{std::max(frame.width, 1.0) / w.context.meld_height,
                                                  std::max(frame.height, 1.0) / w.context.meld_height}));
}

void media_layer(Writer& w) {
    const std::string media = w.text("mediaSource");
    if (!media.empty()) {
        if (media.starts_with("http://") || media.starts_with("https://") ||
            media.starts_with("rtmp") || media.starts_with("srt://")) {
            w.set("url", Value(PropertyUrl{media}));
        } else {
            w.set("file", Value(PropertyPath{w.context.resolve_media_path(w.layer_name, media)}));
        }
    }
    w.set("loop", Value(flag(w.object, "isLoopPlayback").value_or(false)));
    w.set("restart_when_shown", Value(flag(w.object, "restartAndPlayWhenVisible").value_or(true)));
    if (const std::optional<double> rate = finite_number(w.object, "playbackRate");
        rate && std::abs(*rate - 1) > 0.000001) {
        w.not_brought(": its playback speed (" + plain_number(*rate) + "\u00d7) plays at normal speed");
    }
    const std::optional<double> start = finite_number(w.object, "posA");
    const std::optional<double> end = finite_number(w.object, "posB");
    if ((start && *start > 0) || (end && *end < 1)) {
        w.not_brought(": its trimmed start and end play in full");
    }
    if (flag(w.object, "freezeLastFrameWhenPlaybackCompletes") == true) {
        w.not_brought(": \"freeze last frame\" isn't kept");
    }
}

void browser_layer(Writer& w) {
    w.set("url", Value(PropertyUrl{w.text("url")}));
    const MeldFrame frame = read_meld_frame(w.object);
    const double width = std::round(finite_number(w.object, "browserWidth").value_or(frame.width));
    const double height = std::round(finite_number(w.object, "browserHeight").value_or(frame.height));
    if (width >= 1 && height >= 1) {
        w.set("width", Value(static_cast<int64_t>(std::min(width, 9.0e18))));
        w.set("height", Value(static_cast<int64_t>(std::min(height, 9.0e18))));
    }
    w.set("refresh_when_shown", Value(false));
}

}  // namespace

ConvertedSource meld_placeholder_source(MeldImportContext& context, const json::Value& object,
                                        const std::string& kind, const std::string& layer_name) {
    ConvertedSource out;
    json::Object settings;
    if (const json::Object* members = object.if_object()) {
        for (const auto& [key, value] : *members) {
            if (key != "childItems" && key != "effects" && key != "audioTrack") {
                settings.emplace(key, value);
            }
        }
    }
    out.settings.insert_or_assign("meld_type", Value(PropertyText{kind}));
    out.settings.insert_or_assign("meld_settings",
                                  Value(PropertyOpaque{json::Value(std::move(settings))}));
    context.report.placeholders[kind.empty() ? std::string("layer") : kind].push_back(layer_name);
    out.type_id = "meld." + sanitize_type_word(to_lower(kind));
    return out;
}

ConvertedSource convert_meld_source(MeldImportContext& context, const json::Value& object,
                                    const std::string& kind, const std::string& layer_name) {
    ConvertedSource out;
    Writer w{context, object, layer_name, out};
    if (kind == "Image") {
        out.type_id = "tandra.image";
        w.set("file", Value(PropertyPath{context.resolve_media_path(layer_name, w.text("source"))}));
    } else if (kind == "Text" || kind == "Markdown") {
        out.type_id = "tandra.text";
        text_layer(w, kind);
    } else if (kind == "Rectangle") {
        out.type_id = "tandra.color";
        rectangle_layer(w);
    } else if (kind == "Duplicator") {
        out.type_id = "tandra.mirror";
        w.set("source", Value(PropertyNodeRef{}));
    } else if (kind == "Game capture") {
        out.type_id = "tandra.game_capture";
        w.set("capture_mode", Value(PropertyEnum{flag(object, "autoFullscreen") == false
                                                     ? "window"
                                                     : "any_fullscreen"}));
        w.set("cursor", Value(flag(object, "captureCursor").value_or(true)));
    } else if (kind == "Video device") {
        out.type_id = "tandra.camera";
        context.report.pick_device.push_back(layer_name);
        if (flag(object, "backgroundEffectEnabled") == true) {
            w.not_brought(": Meld's background effect; add Studio's background removal in Effects");
        }
    } else if (kind == "Display capture") {
        out.type_id = "tandra.display_capture";
        context.report.pick_device.push_back(layer_name);
        w.set("cursor", Value(flag(object, "captureCursor").value_or(true)));
    } else if (kind == "Media source") {
        out.type_id = "tandra.media";
        media_layer(w);
    } else if (kind == "Browser" || kind == "Spark Element") {
        out.type_id = "tandra.browser";
        browser_layer(w);
    } else {
        return meld_placeholder_source(context, object, kind, layer_name);
    }
    return out;
}

}  // namespace tandra::meld
