#include "clock/supervisor/record_request.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace tandra {
namespace {

constexpr uint64_t u32_max = std::numeric_limits<uint32_t>::max();

// The widest and tallest picture an H.264 encoder takes.
constexpr uint64_t max_encoder_side = 16384;

// A side the recording would have, checked before any encoder is tried or allocated with it.
Result<void> check_side(std::string_view key, uint64_t side) {
    if (side > max_encoder_side) {
        return fail(fmt::format("{} {} is too large: an encoder takes at most {} pixels a side", key,
                                side, max_encoder_side));
    }
    return {};
}

// Even and at least 2.
uint32_t even_side(uint64_t side) {
    side &= ~uint64_t{1};
    return side < 4 ? 2 : static_cast<uint32_t>(side);
}

// A member that is a non-negative integer; a member of another kind counts as absent. One that
// does not fit 32 bits is refused rather than cut.
Result<std::optional<uint32_t>> u32_member(const json::Value& request, std::string_view key) {
    const json::Value* member = request.find(key);
    if (member == nullptr) {
        return std::optional<uint32_t>();
    }
    const auto* value = std::get_if<uint64_t>(&member->data);
    if (value == nullptr) {
        return std::optional<uint32_t>();
    }
    if (*value > u32_max) {
        return fail(fmt::format("{} {} is out of range (0 to {})", key, *value, u32_max));
    }
    return std::optional<uint32_t>(static_cast<uint32_t>(*value));
}

bool is_software(std::string_view encoder) { return encoder == "libx264" || encoder == "x264"; }

// side * wanted / shorter, to the nearest whole number, halves up; exact in 64 bits.
uint64_t scaled(uint32_t side, uint32_t wanted, uint32_t shorter) {
    const uint64_t num = uint64_t{side} * wanted * 2 + shorter;
    return std::min<uint64_t>(num / (uint64_t{2} * shorter), u32_max);
}

struct Choice {
    uint32_t width;
    uint32_t height;
    std::string encoder;
};

Result<Choice> choose_encoder(const CanvasFacts& canvas, uint32_t fps_num, uint32_t fps_den,
                              const RecordRequestServices& services) {
    const uint32_t width = even_side(canvas.width);
    const uint32_t height = even_side(canvas.height);
    Result<std::string> opened = services.open_first_encoder(width, height, fps_num, fps_den);
    if (!opened) {
        return fail("couldn't start the encoder: " + opened.error().message);
    }
    if (!is_software(*opened)) {
        return Choice{width, height, std::move(*opened)};
    }
    const uint32_t shorter = std::min(canvas.width, canvas.height);
    for (uint32_t wanted : {2160u, 1440u, 1080u}) {
        if (wanted >= shorter) {
            continue;
        }
        const uint32_t w = even_side(scaled(canvas.width, wanted, shorter));
        const uint32_t h = even_side(scaled(canvas.height, wanted, shorter));
        Result<std::string> smaller = services.open_first_encoder(w, h, fps_num, fps_den);
        if (!smaller || is_software(*smaller)) {
            continue;
        }
        services.log(fmt::format("[tandra-record] no hardware encoder opens at {}x{}; recording at "
                                 "{}x{} with {}\n",
                                 canvas.width, canvas.height, w, h, *smaller));
        return Choice{w, h, std::move(*smaller)};
    }
    return Choice{width, height, std::move(*opened)};
}

}  // namespace

uint32_t default_record_bitrate(uint32_t width, uint32_t height, uint32_t fps_num,
                                uint32_t fps_den) {
    const uint32_t shorter = std::min(width, height);
    const uint64_t den = fps_den == 0 ? 1 : fps_den;
    const uint64_t fps = (uint64_t{fps_num} + den / 2) / den;
    const bool fast = fps >= 46;
    uint32_t kbps = 1200;
    if (shorter >= 2160) {
        kbps = fast ? 40000 : 30000;
    } else if (shorter >= 1440) {
        kbps = fast ? 20000 : 16000;
    } else if (shorter >= 1080) {
        kbps = fast ? 12000 : 9000;
    } else if (shorter >= 720) {
        kbps = fast ? 8000 : 5000;
    } else if (shorter >= 480) {
        kbps = 2000;
    }
    return std::max(kbps, height <= 720 ? 6000u : 12000u);
}

Result<RecordRequest> read_record_request(const json::Value& request, bool vertical,
                                          const RecordRequestServices& services) {
    RecordRequest out;
    const json::Value* x264 = request.find("x264");
    if (x264 != nullptr && !x264->is_null()) {
        RecordRequestServices::X264Outcome read = services.read_x264(*x264);
        if (!read.options) {
            return fail(read.read_failed ? "x264 settings: " + read.options.error().message
                                         : read.options.error().message);
        }
        out.x264 = std::move(*read.options);
    }
    std::optional<CanvasFacts> canvas = services.canvas(vertical);
    if (!canvas) {
        return fail(vertical ? "no vertical canvas" : "no canvas");
    }
    out.fps_num = canvas->fps_num == 0 ? 1 : canvas->fps_num;
    out.fps_den = canvas->fps_den == 0 ? 1 : canvas->fps_den;

    const std::optional<uint32_t> width = TRY(u32_member(request, "width"));
    const std::optional<uint32_t> height = TRY(u32_member(request, "height"));
    const std::optional<uint32_t> bitrate = TRY(u32_member(request, "bitrate_kbps"));
    if (bitrate == 0u) {
        return fail("bitrate_kbps 0 is refused: a recording needs at least 1 kbit/s");
    }
    const json::Value* encoder = request.find("encoder");
    const std::string* named = encoder != nullptr ? encoder->if_string() : nullptr;
    const bool sized = width && height;
    if (sized) {
        TRY(check_side("width", *width));
        TRY(check_side("height", *height));
    } else {
        TRY(check_side("the canvas width", canvas->width));
        TRY(check_side("the canvas height", canvas->height));
    }
    if (named != nullptr) {
        out.encoder = *named;
        out.width = even_side(sized ? *width : canvas->width);
        out.height = even_side(sized ? *height : canvas->height);
    } else if (sized) {
        out.width = even_side(*width);
        out.height = even_side(*height);
    } else {
        Choice choice = TRY(choose_encoder(*canvas, out.fps_num, out.fps_den, services));
        out.width = choice.width;
        out.height = choice.height;
        out.encoder = std::move(choice.encoder);
    }
    out.bitrate_kbps = default_record_bitrate(out.width, out.height, out.fps_num, out.fps_den);

    if (!request.is_object()) {
        return out;
    }
    if (const json::Value* path = request.find("path")) {
        if (const std::string* text = path->if_string()) {
            out.path = *text;
        }
    }
    if (bitrate) {
        out.bitrate_kbps = *bitrate;
    }
    if (const json::Value* audio = request.find("audio")) {
        if (const bool* on = audio->if_bool()) {
            out.audio = *on;
        }
    }
    if (const json::Value* tracks = request.find("tracks")) {
        if (const json::Array* list = tracks->if_array()) {
            for (const json::Value& track : *list) {
                const auto* n = std::get_if<uint64_t>(&track.data);
                if (n != nullptr && *n >= 1 && *n <= 6) {
                    out.tracks.push_back(*n - 1);
                }
            }
        }
    }
    if (const json::Value* vod = request.find("vod_track")) {
        if (const bool* on = vod->if_bool(); on != nullptr && *on) {
            if (out.tracks.empty()) {
                out.tracks.push_back(0);
            }
            out.tracks.push_back(vod_track_index);
        }
    }
    return out;
}

}  // namespace tandra
