#include "output/output_replies.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tandra::output {
namespace {

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(nullptr);
}

json::Value optional_number(const std::optional<uint64_t>& number) {
    return number ? json::Value(*number) : json::Value(nullptr);
}

// A counter that is missing or not a whole number counts as 0.
uint64_t counter_of(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (value == nullptr) {
        return 0;
    }
    if (const auto* number = std::get_if<uint64_t>(&value->data)) {
        return *number;
    }
    return 0;
}

}  // namespace

Result<json::Value> output_stats_to_json(const OutputReport& report) {
    if (!std::isfinite(report.video_submit_ms)) {
        return fail("the video submit time is not a number");
    }
    json::Object object;
    object["encoder"] = report.encoder;
    object["encoder_card"] = optional_text(report.encoder_card);
    object["frames"] = report.frames;
    object["repeated"] = report.repeated;
    object["skipped"] = report.skipped;
    object["dropped"] = report.dropped;
    object["lost"] = report.lost;
    object["not_drawn"] = report.not_drawn;
    object["canvas_fps"] = report.canvas_fps && std::isfinite(*report.canvas_fps)
                               ? json::Value(std::round(*report.canvas_fps * 10) / 10)
                               : json::Value(nullptr);
    object["lost_note"] = optional_text(report.lost_note);
    object["audio_dropped"] = report.audio_dropped;
    object["audio_filled"] = report.audio_filled;
    object["video_submit_ms"] = report.video_submit_ms;
    object["bytes"] = report.bytes;
    object["written_frames"] = report.written_frames;
    object["written_ticks"] = report.written_ticks;
    object["path"] = optional_text(report.path);
    object["error"] = optional_text(report.error);
    object["first_picture_ms"] = optional_number(report.first_picture_ms);
    object["first_picture_after_ms"] = optional_number(report.first_picture_after_ms);
    return json::Value(std::move(object));
}

OutputReport recording_report(const RecordingFileReport& file) {
    OutputReport report;
    report.encoder = file.encoder;
    report.frames = file.written_frames;
    report.dropped = file.dropped;
    report.audio_dropped = file.audio_dropped;
    report.audio_filled = file.audio_filled;
    report.bytes = file.bytes;
    report.written_frames = file.written_frames;
    report.written_ticks = file.written_ticks;
    report.path = file.path;
    report.error = file.error;
    return report;
}

json::Value error_reply(std::string_view text) {
    return json::Value(json::Object{{"error", json::Value(text)}});
}

json::Value recording_stop_reply(std::span<const CanvasStats> stats) {
    if (stats.empty()) {
        return error_reply("not recording");
    }
    const auto canvas_word = [](uint8_t canvas) {
        return canvas == vertical_canvas ? "vertical" : "main";
    };
    // A canvas whose report had no JSON form still gives an answer about the other.
    json::Value reply = stats[0].second.is_object() ? stats[0].second : json::Value(json::Object{});
    json::Object& answer = *reply.if_object();
    answer["canvas"] = stats.size() > 1 ? "both" : canvas_word(stats[0].first);
    if (stats.size() > 1) {
        const json::Value& second = stats[1].second;
        answer["dropped"] = counter_of(reply, "dropped") + counter_of(second, "dropped");
        if (reply.find("lost") != nullptr || second.find("lost") != nullptr) {
            answer["lost"] = counter_of(reply, "lost") + counter_of(second, "lost");
        }
        if (reply.find("not_drawn") != nullptr || second.find("not_drawn") != nullptr) {
            answer["not_drawn"] = counter_of(reply, "not_drawn") + counter_of(second, "not_drawn");
        }
        answer["audio_dropped"] =
            counter_of(reply, "audio_dropped") + counter_of(second, "audio_dropped");
        // Both canvases record the one mix: its silences are counted once.
        if (reply.find("audio_filled") != nullptr || second.find("audio_filled") != nullptr) {
            answer["audio_filled"] =
                std::max(counter_of(reply, "audio_filled"), counter_of(second, "audio_filled"));
        }
        if (const json::Value* error = second.find("error");
            error != nullptr && error->is_string() && !error->if_string()->empty()) {
            answer["error"] = *error;
        }
        if (const json::Value* iso = second.find("iso"); iso != nullptr && iso->is_array()) {
            json::Value& mine = answer["iso"];
            if (!mine.is_array()) {
                mine = json::Value(json::Array{});
            }
            for (const json::Value& entry : *iso->if_array()) {
                mine.if_array()->push_back(entry);
            }
        }
        answer["vertical"] = second;
    }
    return reply;
}

}  // namespace tandra::output
