#include "media/decoding/video_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include "base/usable_processors.h"
#include "media/decode_card/card_render_nodes.h"
#include "media/decode_card/decode_card.h"
#include "media/decoding/decode_rules.h"
#include "media/ffmpeg_text.h"

namespace tandra {
namespace {

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

bool forced_off() {
    static const bool off = [] {
        const bool value = hw_decode_forced_off_by(environment("TANDRA_HW_DECODE"));
        if (value) {
            std::fputs("media: TANDRA_HW_DECODE=0: videos decode on the CPU\n", stderr);
        }
        return value;
    }();
    return off;
}

bool is_intra_only(AVCodecID codec) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
}

unsigned processor_count() {
    const unsigned reported = usable_processors();
    return reported == 0 ? 4 : reported;
}

void set_cpu_threads(AVCodecContext& context, bool cover_picture) {
    const AVCodec* decoder = avcodec_find_decoder(context.codec_id);
    const bool slicing = is_intra_only(context.codec_id) && decoder != nullptr &&
                         (decoder->capabilities & AV_CODEC_CAP_SLICE_THREADS) != 0;
    const uint64_t pixels = static_cast<uint64_t>(std::max(context.width, 0)) *
                            static_cast<uint64_t>(std::max(context.height, 0));
    const DecoderThreads threads =
        cpu_decoder_threads(cover_picture, slicing, pixels, processor_count());
    context.thread_type = threads.type;
    context.thread_count = threads.count;
}

std::expected<CodecContextPtr, std::string> context_for(const AVCodecParameters& parameters,
                                                        const AVCodec* codec) {
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    }
    if (const int result = avcodec_parameters_to_context(context.get(), &parameters); result < 0) {
        return std::unexpected(av_error_text(result));
    }
    return context;
}

// The VA-API devices of the render nodes, in name order: renderD128 first.
std::vector<std::string> render_nodes(const std::filesystem::path& folder) {
    std::vector<std::string> nodes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().starts_with("renderD")) {
            nodes.push_back(it->path().string());
        }
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

struct DeviceOutcome {
    AVBufferRef* device = nullptr;  // kept for the whole process
    std::string failure;
};

// Each device is opened once per process; one that failed stays failed with its text.
DeviceOutcome vaapi_device(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, DeviceOutcome> cache;
    std::lock_guard hold(lock);
    const auto found = cache.find(path);
    if (found != cache.end()) {
        return found->second;
    }
    DeviceOutcome outcome;
    const std::string label = "VA-API (" + path + ")";
    if (const size_t zero = path.find('\0'); zero != std::string::npos) {
        outcome.failure = "nul byte found in provided data at position: " + std::to_string(zero);
    } else if (const int result = av_hwdevice_ctx_create(&outcome.device, AV_HWDEVICE_TYPE_VAAPI,
                                                         path.c_str(), nullptr, 0);
               result < 0) {
        outcome.failure = label + " wouldn't open (" + av_error_text(result) + ")";
    }
    cache.emplace(path, outcome);
    return outcome;
}

struct CardTry {
    std::optional<OpenedDecoder> opened;
    std::string cpu_reason;
};

CardTry try_card(const AVFormatContext& input, int stream_index, const DecoderWish& wish) {
    const AVCodecParameters& parameters = *input.streams[stream_index]->codecpar;
    const std::string codec = codec_name(parameters.codec_id);
    // A decoder on the card that draws hands its pictures to the renderer without a copy
    // between cards.
    const std::optional<gpu::AdapterId> card = wish.card ? wish.card : decode_card();
    const std::string card_text = card ? gpu::card_label(*card) : "the system's default card";
    std::vector<std::string> devices;
    if (card) {
        for (const std::string& node : card_render_nodes(*card, wish.device_tree)) {
            devices.push_back((wish.render_nodes / node).string());
        }
        if (devices.empty()) {
            return {std::nullopt, "this system lists no render node for " + card_text};
        }
    } else {
        devices = render_nodes(wish.render_nodes);
    }
    if (devices.empty()) {
        return {std::nullopt, "this computer has no graphics card decoder Studio can use"};
    }
    const AVCodec* decoder = parameters.codec_id == AV_CODEC_ID_AV1
                                 ? avcodec_find_decoder_by_name("av1")
                                 : avcodec_find_decoder(parameters.codec_id);
    if (decoder == nullptr) {
        return {std::nullopt, "no " + codec + " decoder here"};
    }
    std::vector<std::string> failures;
    for (const std::string& path : devices) {
        const std::string label = "VA-API (" + path + ")";
        AVPixelFormat hw_format = AV_PIX_FMT_NONE;
        for (int index = 0;; ++index) {
            const AVCodecHWConfig* config = avcodec_get_hw_config(decoder, index);
            if (config == nullptr) {
                break;
            }
            if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) != 0 &&
                config->device_type == AV_HWDEVICE_TYPE_VAAPI) {
                hw_format = config->pix_fmt;
                break;
            }
        }
        if (hw_format == AV_PIX_FMT_NONE) {
            failures.push_back("this FFmpeg can't decode " + codec + " on " + label);
            continue;
        }
        const DeviceOutcome device = vaapi_device(path);
        if (device.device == nullptr) {
            failures.push_back("the graphics card's decoder: " + device.failure);
            continue;
        }
        auto choice = std::make_unique<HwDecodeChoice>();
        choice->description = label + " on " + card_text;
        if (!failures.empty()) {
            std::string joined;
            for (const std::string& failure : failures) {
                joined += (joined.empty() ? "" : "; ") + failure;
            }
            choice->description += " (" + joined + ")";
        }
        choice->hw_format = hw_format;
        const auto refused = [](std::string why) {
            return CardTry{std::nullopt,
                           "the graphics card's decoder wouldn't open this video (" + why + ")"};
        };
        auto context = context_for(parameters, decoder);
        if (!context) {
            return refused(context.error());
        }
        (*context)->opaque = choice.get();
        (*context)->hw_device_ctx = av_buffer_ref(device.device);
        if ((*context)->hw_device_ctx == nullptr) {
            return refused("out of memory for the device");
        }
        (*context)->get_format = choose_decoder_format;
        (*context)->thread_count = 1;
        if (const int result = avcodec_open2(context->get(), decoder, nullptr); result < 0) {
            return refused(av_error_text(result));
        }
        OpenedDecoder opened;
        opened.decoder.decoder = std::move(*context);
        opened.decoder.hw = std::move(choice);
        opened.decoder.fail_after = test_switch_value(environment("TANDRA_TEST_HWDEC_FAIL_AFTER"));
        opened.decoder.copy_delay_ms = test_switch_value(environment("TANDRA_TEST_HWDEC_DELAY_MS"));
        return {std::move(opened), ""};
    }
    std::string joined;
    for (const std::string& failure : failures) {
        joined += (joined.empty() ? "" : "; ") + failure;
    }
    return {std::nullopt, joined};
}

}  // namespace

std::string codec_name(int codec_id) {
    const char* name = avcodec_get_name(static_cast<AVCodecID>(codec_id));
    std::string upper = name != nullptr ? name : "";
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

bool stream_has_alpha(const AVFormatContext& input, int stream_index) {
    if (stream_index < 0 || static_cast<unsigned>(stream_index) >= input.nb_streams) {
        return false;
    }
    const AVStream& stream = *input.streams[stream_index];
    const AVDictionaryEntry* entry = av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
    if (entry == nullptr) {
        entry = av_dict_get(stream.metadata, "ALPHA_MODE", nullptr, 0);
    }
    if (entry != nullptr && std::string_view(entry->value) == "1") {
        return true;
    }
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(stream.codecpar->format));
    return format != nullptr && (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

AVPixelFormat choose_decoder_format(AVCodecContext* context, const AVPixelFormat* offered) {
    AVPixelFormat software = AV_PIX_FMT_NONE;
    bool hw_offered = false;
    auto* choice = context != nullptr ? static_cast<HwDecodeChoice*>(context->opaque) : nullptr;
    for (const AVPixelFormat* at = offered; at != nullptr && *at != AV_PIX_FMT_NONE; ++at) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*at);
        if (software == AV_PIX_FMT_NONE && descriptor != nullptr &&
            (descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL) == 0) {
            software = *at;
        }
        hw_offered = hw_offered || (choice != nullptr && *at == choice->hw_format);
    }
    if (hw_offered) {
        choice->offered = true;
        return choice->hw_format;
    }
    return software;
}

std::expected<CodecContextPtr, std::string> open_cpu_decoder(const AVFormatContext& input,
                                                             int stream_index, bool cover_picture) {
    if (stream_index < 0 || static_cast<unsigned>(stream_index) >= input.nb_streams) {
        return std::unexpected(av_error_text(AVERROR_STREAM_NOT_FOUND));
    }
    const AVCodecParameters& parameters = *input.streams[stream_index]->codecpar;
    const bool alpha = stream_has_alpha(input, stream_index);
    const auto open_default = [&]() -> std::expected<CodecContextPtr, std::string> {
        auto context = context_for(parameters, nullptr);
        if (!context) {
            return context;
        }
        set_cpu_threads(**context, cover_picture);
        const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
        if (decoder == nullptr) {
            return std::unexpected(av_error_text(AVERROR_DECODER_NOT_FOUND));
        }
        if (const int result = avcodec_open2(context->get(), decoder, nullptr); result < 0) {
            return std::unexpected(av_error_text(result));
        }
        return context;
    };
    const bool vpx =
        parameters.codec_id == AV_CODEC_ID_VP8 || parameters.codec_id == AV_CODEC_ID_VP9;
    if (alpha && vpx) {
        // libvpx's decoders keep the alpha channel that FFmpeg's own drop.
        const AVCodec* with_alpha = avcodec_find_decoder_by_name(
            parameters.codec_id == AV_CODEC_ID_VP8 ? "libvpx" : "libvpx-vp9");
        if (with_alpha != nullptr && av_codec_is_decoder(with_alpha)) {
            auto context = context_for(parameters, nullptr);
            if (context) {
                set_cpu_threads(**context, cover_picture);
                if (avcodec_open2(context->get(), with_alpha, nullptr) >= 0) {
                    return context;
                }
            }
        }
    }
    return open_default();
}

std::expected<OpenedDecoder, std::string> open_video_decoder(const AVFormatContext& input,
                                                             int stream_index,
                                                             const DecoderWish& wish) {
    if (stream_index < 0 || static_cast<unsigned>(stream_index) >= input.nb_streams) {
        return std::unexpected(av_error_text(AVERROR_STREAM_NOT_FOUND));
    }
    const AVCodecParameters& parameters = *input.streams[stream_index]->codecpar;
    DecodeFacts facts;
    facts.cpu_requested = wish.cpu_requested;
    facts.cover_picture = wish.cover_picture;
    if (!facts.cpu_requested && !facts.cover_picture) {
        facts.forced_off = forced_off();
        facts.enabled = hw_decode_enabled();
    }
    facts.alpha = stream_has_alpha(input, stream_index);
    facts.intra_only = is_intra_only(parameters.codec_id);
    facts.codec = codec_name(parameters.codec_id);
    std::optional<std::string> reason = cpu_reason_before_card(facts);
    if (!reason) {
        CardTry card = try_card(input, stream_index, wish);
        if (card.opened) {
            return std::move(*card.opened);
        }
        reason = std::move(card.cpu_reason);
    }
    auto context = open_cpu_decoder(input, stream_index, wish.cover_picture);
    if (!context) {
        return std::unexpected(context.error());
    }
    OpenedDecoder opened;
    opened.decoder.decoder = std::move(*context);
    opened.cpu_reason = std::move(reason);
    return opened;
}

}  // namespace tandra
