#include "media/speed_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <fmt/format.h>

#include "media/ffmpeg_text.h"
#include "media/playback_speed.h"

namespace tandra {
namespace {

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using OwnedFrame = std::unique_ptr<AVFrame, FrameFree>;

struct InOutFree {
    void operator()(AVFilterInOut* inout) const { avfilter_inout_free(&inout); }
};
using OwnedInOut = std::unique_ptr<AVFilterInOut, InOutFree>;

std::string sped_up_failure(const char* step, int code) {
    return fmt::format("the sound couldn't be sped up ({}: {})", step, av_error_text(code));
}

// One end of the chain as avfilter_graph_parse_ptr links it: the pad 0 of `filter`, by name.
OwnedInOut chain_end(const char* name, AVFilterContext* filter) {
    OwnedInOut end(avfilter_inout_alloc());
    if (end) {
        end->name = av_strdup(name);
        end->filter_ctx = filter;
        end->pad_idx = 0;
        end->next = nullptr;
        if (!end->name) {
            end.reset();
        }
    }
    return end;
}

bool is_one(double speed) {
    return std::fabs(speed - 1) < 1e-9;
}

}  // namespace

void SpeedGraphFree::operator()(AVFilterGraph* graph) const {
    avfilter_graph_free(&graph);
}

double speed_filter_lead_s(const SpeedFilter& filter) {
    const double held = static_cast<double>(filter.frames_in) -
                        static_cast<double>(filter.frames_out) * filter.speed;
    return std::max(0.0, held) / player_sample_rate;
}

std::expected<SpeedGraph, std::string> build_speed_graph(double speed) {
    return build_speed_graph(speed, &avfilter_get_by_name);
}

std::expected<SpeedGraph, std::string> build_speed_graph(double speed, FilterLookup find) {
    SpeedGraph graph(avfilter_graph_alloc());
    if (!graph) {
        std::fputs("media: out of memory for a filter graph\n", stderr);
        std::abort();
    }
    const AVFilter* source = find("abuffer");
    if (!source) {
        return std::unexpected("this FFmpeg has no abuffer filter");
    }
    const AVFilter* sink = find("abuffersink");
    if (!sink) {
        return std::unexpected("this FFmpeg has no abuffersink filter");
    }
    const std::string in_args =
        fmt::format("time_base=1/{}:sample_rate={}:sample_fmt=flt:channel_layout=stereo",
                    player_sample_rate, player_sample_rate);
    AVFilterContext* in = nullptr;
    if (const int made =
            avfilter_graph_create_filter(&in, source, "in", in_args.c_str(), nullptr, graph.get());
        made < 0) {
        return std::unexpected(sped_up_failure("in", made));
    }
    AVFilterContext* out = nullptr;
    if (const int made =
            avfilter_graph_create_filter(&out, sink, "out", nullptr, nullptr, graph.get());
        made < 0) {
        return std::unexpected(sped_up_failure("out", made));
    }
    // The chain reads from "in"'s output and writes into "out"'s input.
    OwnedInOut from_in = chain_end("in", in);
    if (!from_in) {
        return std::unexpected(sped_up_failure("in", AVERROR(ENOMEM)));
    }
    OwnedInOut into_out = chain_end("out", out);
    if (!into_out) {
        return std::unexpected(sped_up_failure("out", AVERROR(ENOMEM)));
    }
    const std::string chain = speed_filter_chain(speed);
    AVFilterInOut* inputs = into_out.release();
    AVFilterInOut* outputs = from_in.release();
    const int parsed =
        avfilter_graph_parse_ptr(graph.get(), chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0) {
        return std::unexpected(sped_up_failure("atempo", parsed));
    }
    if (const int configured = avfilter_graph_config(graph.get(), nullptr); configured < 0) {
        return std::unexpected(sped_up_failure("graph", configured));
    }
    return graph;
}

std::vector<float> speed_filter_drain(SpeedFilter& filter) {
    std::vector<float> ready;
    if (filter.state != SpeedFilterState::built || !filter.graph) {
        return ready;
    }
    AVFilterContext* out = avfilter_graph_get_filter(filter.graph.get(), "out");
    if (!out) {
        return ready;
    }
    OwnedFrame frame(av_frame_alloc());
    if (!frame) {
        std::fputs("media: out of memory for a sound frame\n", stderr);
        std::abort();
    }
    while (av_buffersink_get_frame(out, frame.get()) >= 0) {
        if (!frame->data[0]) {
            std::fputs("media: the speed filter gave a sound frame without data\n", stderr);
            std::abort();
        }
        const auto* first = reinterpret_cast<const float*>(frame->data[0]);
        ready.insert(ready.end(), first, first + static_cast<size_t>(frame->nb_samples) * 2);
        filter.frames_out += static_cast<uint64_t>(frame->nb_samples);
        av_frame_unref(frame.get());
    }
    return ready;
}

std::expected<std::vector<float>, std::string> speed_filter_feed(SpeedFilter& filter,
                                                                 std::span<const float> samples) {
    if (filter.state == SpeedFilterState::pending) {
        std::expected<SpeedGraph, std::string> graph = build_speed_graph(filter.speed);
        if (!graph) {
            return std::unexpected(std::move(graph.error()));
        }
        filter.graph = std::move(*graph);
        filter.state = SpeedFilterState::built;
    }
    const size_t frames = samples.size() / 2;
    if (frames == 0 || filter.state != SpeedFilterState::built) {
        return speed_filter_drain(filter);
    }
    OwnedFrame frame(av_frame_alloc());
    if (!frame) {
        std::fputs("media: out of memory for a sound frame\n", stderr);
        std::abort();
    }
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->nb_samples = static_cast<int>(frames);
    av_channel_layout_default(&frame->ch_layout, 2);  // native stereo, mask 3
    frame->sample_rate = player_sample_rate;
    frame->pts = static_cast<int64_t>(filter.next_pts);
    if (const int allocated = av_frame_get_buffer(frame.get(), 0); allocated < 0) {
        return std::unexpected(av_error_text(allocated));
    }
    std::memcpy(frame->data[0], samples.data(), frames * 2 * sizeof(float));
    AVFilterContext* in = avfilter_graph_get_filter(filter.graph.get(), "in");
    if (!in) {
        return std::unexpected("no input");
    }
    if (const int sent = av_buffersrc_add_frame(in, frame.get()); sent < 0) {
        return std::unexpected(av_error_text(sent));
    }
    filter.frames_in += frames;
    filter.next_pts += frames;
    frame.reset();
    return speed_filter_drain(filter);
}

std::vector<float> speed_filter_flush(SpeedFilter& filter) {
    std::vector<float> last;
    if (filter.state == SpeedFilterState::built && filter.frames_in > 0) {
        if (AVFilterContext* in = avfilter_graph_get_filter(filter.graph.get(), "in")) {
            // The end of the sound; what is ready is drained even when the graph refuses it.
            [[maybe_unused]] const int ended = av_buffersrc_add_frame(in, nullptr);
        }
        last = speed_filter_drain(filter);
    }
    if (filter.state != SpeedFilterState::none) {
        filter.graph.reset();
        filter.state = SpeedFilterState::pending;
        filter.frames_in = 0;
        filter.frames_out = 0;
        filter.next_pts = 0;
    }
    return last;
}

SpeedFiltered speed_filter_play(SpeedFilter& filter, std::span<const float> samples) {
    if (filter.state == SpeedFilterState::none) {
        return {std::vector<float>(samples.begin(), samples.end()), std::nullopt};
    }
    std::expected<std::vector<float>, std::string> filtered = speed_filter_feed(filter, samples);
    if (filtered) {
        return {std::move(*filtered), std::nullopt};
    }
    // The sound goes on without the filter, at its own tempo.
    filter.graph.reset();
    filter.state = SpeedFilterState::none;
    filter.frames_in = 0;
    filter.frames_out = 0;
    filter.next_pts = 0;
    return {std::vector<float>(samples.begin(), samples.end()), std::move(filtered.error())};
}

SpeedFiltered speed_filter_set_speed(SpeedFilter& filter, double speed) {
    const double target = player_speed(speed);
    if (target == filter.speed) {
        return {};
    }
    SpeedFiltered changed;
    if (filter.state != SpeedFilterState::none) {
        changed.samples = speed_filter_flush(filter);
        filter.speed = target;
        if (is_one(target)) {
            filter.state = SpeedFilterState::none;
        }
        return changed;
    }
    filter.speed = target;
    if (is_one(target)) {
        return changed;
    }
    std::expected<SpeedGraph, std::string> graph = build_speed_graph(target);
    if (!graph) {
        changed.problem = std::move(graph.error());
        return changed;
    }
    filter.graph = std::move(*graph);
    filter.state = SpeedFilterState::built;
    filter.frames_in = 0;
    filter.frames_out = 0;
    filter.next_pts = 0;
    return changed;
}

}  // namespace tandra
