#include "encoder_options.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace tandra::x264_program {
namespace {

std::optional<uint32_t> read_u32(std::string_view text) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "WxH" or "N/D": two unsigned numbers around one separator.
bool read_pair(std::string_view text, char separator, uint32_t& first, uint32_t& second) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) {
        return false;
    }
    const auto a = read_u32(text.substr(0, at));
    const auto b = read_u32(text.substr(at + 1));
    if (!a || !b) {
        return false;
    }
    first = *a;
    second = *b;
    return true;
}

// Options libx264 reads itself through x264_param_parse, with their value ("" for a switch).
bool is_library_option(std::string_view name) {
    static constexpr std::string_view names[] = {
        "bitrate", "vbv-maxrate", "vbv-bufsize", "nal-hrd", "crf", "keyint", "min-keyint",
        "bframes", "no-scenecut", "colorprim", "transfer", "colormatrix", "threads",
    };
    for (const auto n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

bool is_switch(std::string_view name) { return name == "no-scenecut" || name == "no-progress"; }

}  // namespace

bool read_program_options(const std::vector<std::string>& args, ProgramOptions& out,
                          std::string& message) {
    std::string preset = "veryfast";
    std::string tune;
    std::string profile = "main";
    std::vector<std::pair<std::string, std::string>> library;
    bool have_input = false;
    bool have_output = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-") {
            have_input = true;
            continue;
        }
        std::string name;
        if (arg == "-o") {
            name = "output";
        } else if (arg.starts_with("--")) {
            name = arg.substr(2);
        } else {
            message = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string value;
        if (!is_switch(name)) {
            if (i + 1 >= args.size()) {
                message = "--" + name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (name == "preset") {
            preset = value;
        } else if (name == "tune") {
            tune = value;
        } else if (name == "profile") {
            profile = value;
        } else if (name == "input-res") {
            if (!read_pair(value, 'x', out.width, out.height)) {
                message = "--input-res takes WIDTHxHEIGHT, not \"" + value + "\"";
                return false;
            }
        } else if (name == "fps") {
            if (!read_pair(value, '/', out.fps_num, out.fps_den) || out.fps_num == 0 ||
                out.fps_den == 0) {
                message = "--fps takes NUM/DEN, not \"" + value + "\"";
                return false;
            }
        } else if (name == "demuxer" || name == "input-csp" || name == "muxer" ||
                   name == "output") {
            const char* wanted = name == "demuxer"     ? "raw"
                                 : name == "input-csp" ? "nv12"
                                 : name == "muxer"     ? "flv"
                                                       : "-";
            if (value != wanted) {
                message = "--" + name + " must be " + wanted + ", not \"" + value + "\"";
                return false;
            }
            have_output = have_output || name == "output";
        } else if (name == "input-range" || name == "range") {
            if (value != "tv") {
                message = "--" + name + " must be tv, not \"" + value + "\"";
                return false;
            }
        } else if (name == "log-level") {
            if (value != "warning") {
                message = "--log-level must be warning, not \"" + value + "\"";
                return false;
            }
        } else if (name == "no-progress") {
        } else if (name == "qpfile") {
            out.qpfile = value;
        } else if (is_library_option(name)) {
            library.emplace_back(name, value);
        } else {
            message = "unknown option --" + name;
            return false;
        }
    }
    if (!have_input || !have_output) {
        message = "the input must be - (standard input) and the output -o - (standard output)";
        return false;
    }
    if (out.width < 2 || out.height < 2 || out.width % 2 != 0 || out.height % 2 != 0) {
        message = "--input-res must give an even size of at least 2x2";
        return false;
    }
    if (out.fps_num == 0) {
        message = "--fps is needed";
        return false;
    }
    if (x264_param_default_preset(&out.param, preset.c_str(),
                                  tune.empty() ? nullptr : tune.c_str()) < 0) {
        message = "bad --preset \"" + preset + "\" or --tune \"" + tune + "\"";
        return false;
    }
    x264_param_t& p = out.param;
    p.i_csp = X264_CSP_NV12;
    p.i_width = static_cast<int>(out.width);
    p.i_height = static_cast<int>(out.height);
    p.i_fps_num = out.fps_num;
    p.i_fps_den = out.fps_den;
    p.i_timebase_num = out.fps_den;
    p.i_timebase_den = out.fps_num;
    p.b_vfr_input = 0;
    p.b_annexb = 0;          // 4-byte lengths before the NAL units, as FLV carries them
    p.b_repeat_headers = 0;  // the parameter sets go once, in the FLV sequence header
    p.i_log_level = X264_LOG_WARNING;
    for (const auto& [name, value] : library) {
        const int r = x264_param_parse(&p, name.c_str(), value.empty() ? nullptr : value.c_str());
        if (r != 0) {
            message = "bad option --" + name + (value.empty() ? "" : " \"" + value + "\"");
            return false;
        }
    }
    if (x264_param_apply_profile(&p, profile.c_str()) < 0) {
        message = "bad --profile \"" + profile + "\"";
        return false;
    }
    return true;
}

}  // namespace tandra::x264_program
