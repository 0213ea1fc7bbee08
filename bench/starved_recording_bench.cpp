// A recording through the C interface while the studio shares one processor with busy loops: a
// colour layer and a looping 440 Hz tone (a media source) at 640 x 360, recorded by x264 for
// ten seconds with the whole process and its encoder program on one processor beside 0, 2, 4 and
// 8 busy loops of their own there. Reported: the seconds of pictures and of sound in the file,
// the longest step between two sound packets, the silences inside the sound (runs of 0.1 s or more
// below -50 dB: the tone is never that quiet), how long the stop took, and what the stop counted
// (pictures skipped, sound dropped, sound the mixer filled with silence, whether its note spoke).
// A starved recording loses pictures first; its sound covers the whole time, without a silence.
//
// And the window's show beside 0, 2 and 4 busy loops: two captures of an Xvfb display the
// benchmark starts, the colour and the looping tone at 1280 x 720, drawn on the processor where
// there is no card. Reported as well: the longest an ordinary thread beside the studio (as the
// window's thread is) waited for the processor, asked to wake every 10 ms, and how long the
// renderer took to be made (Record is pressed once it draws, as a user would).
//
// And a clip whose every second opens with a 0.2 s white flash and a 1 kHz beep together (H.264
// and AAC at the show's rate, looping, over the whole canvas beside a colour and a text),
// recorded idle on every processor the benchmark may use, alone on one, and on one beside four
// busy loops: each beep's start in the file against the picture its flash began in, sound minus
// picture (the median and the worst, and the median of each ten seconds on the error stream),
// with the same reading of the clip itself beside it, and the sound's length against the
// pictures'.

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/layers/item_content.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/ffprobe.h"
#include "testing/throttled_relay.h"
#include "testing/xvfb_server.h"
#include "test_peers.h"

namespace {

using namespace std::chrono_literals;
using namespace tandra;
using Clock = std::chrono::steady_clock;

// The size of the colour and the tone; the window's show is drawn at 1280 x 720.
struct ShowSize {
    uint32_t width;
    uint32_t height;
};
constexpr ShowSize small_show{640, 360};
constexpr ShowSize window_show{1280, 720};
constexpr uint64_t stream_bits_per_second = 6'000'000;

// A run's show rate and length: 30 fps for ten seconds unless TANDRA_BENCH_FPS or
// TANDRA_BENCH_SECONDS says otherwise (a gap in the count may need a longer run at 60 fps).
double setting(const char* name, double otherwise) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return otherwise;
    }
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && value > 0 ? value : otherwise;
}
const double show_fps = setting("TANDRA_BENCH_FPS", 30);
const auto recorded = std::chrono::duration<double>(setting("TANDRA_BENCH_SECONDS", 10));

// The processor everything runs on: the last one this process may use.
int chosen_processor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            last = cpu;
        }
    }
    return last;
}

void pin_to(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// Child processes that spin on the processor until they are killed.
class BusyLoops {
  public:
    BusyLoops(int count, int cpu) {
        for (int i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                pin_to(cpu);
                for (uint64_t spin = 0;; ++spin) {
                    benchmark::DoNotOptimize(spin);
                }
            }
            if (child > 0) {
                children_.push_back(child);
            }
        }
    }
    ~BusyLoops() {
        for (pid_t child : children_) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

  private:
    std::vector<pid_t> children_;
};

std::string take(char* text) {
    std::string taken = text ? text : "";
    core_free_string(text);
    return taken;
}

json::Value answer(char* text) {
    auto value = json::parse_json_value(take(text));
    return value ? *value : json::Value(nullptr);
}

double number(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (!found) {
        return 0;
    }
    if (const auto* n = std::get_if<uint64_t>(&found->data)) {
        return static_cast<double>(*n);
    }
    if (const auto* d = std::get_if<double>(&found->data)) {
        return *d;
    }
    return 0;
}

// The first number named `member` anywhere in an answer (a stream's figures sit in its
// destination's record), or 0.
double deep_number(const json::Value& value, std::string_view member) {
    if (const auto* object = std::get_if<json::Object>(&value.data)) {
        if (object->contains(member) && !object->find(member)->second.is_null()) {
            return number(value, member);
        }
        for (const auto& [name, inner] : *object) {
            if (const double found = deep_number(inner, member); found != 0) {
                return found;
            }
        }
    } else if (const auto* array = std::get_if<json::Array>(&value.data)) {
        for (const json::Value& inner : *array) {
            if (const double found = deep_number(inner, member); found != 0) {
                return found;
            }
        }
    }
    return 0;
}

// Whether a text named `member` stands anywhere in an answer.
bool deep_text(const json::Value& value, std::string_view member) {
    if (const auto* object = std::get_if<json::Object>(&value.data)) {
        if (const auto found = object->find(member);
            found != object->end() && std::holds_alternative<std::string>(found->second.data)) {
            return true;
        }
        for (const auto& [name, inner] : *object) {
            if (deep_text(inner, member)) {
                return true;
            }
        }
    } else if (const auto* array = std::get_if<json::Array>(&value.data)) {
        for (const json::Value& inner : *array) {
            if (deep_text(inner, member)) {
                return true;
            }
        }
    }
    return false;
}

// The packet times of one stream of the file, in seconds, in file order.
std::vector<double> packet_times(const std::filesystem::path& file, const std::string& stream) {
    std::vector<double> times;
    for (const std::string& line :
         ffprobe::lines(file, "-select_streams " + stream +
                                  " -show_entries packet=pts_time -of default=nw=1:nk=1")) {
        if (line != "N/A") {
            times.push_back(std::stod(line));
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

// The runs of silence inside the file's sound, as FFmpeg's detector finds them: 0.1 s or more
// below -50 dB. The looping tone never falls that quiet, so each is sound the file lacks. Their
// times are the file's own packet times (the detector runs on them unshifted).
struct Silence {
    double start = 0;
    double end = 0;
};

struct Silences {
    int runs = 0;
    double seconds = 0;
    std::vector<Silence> each;
};

Silences silences_of(const std::filesystem::path& file) {
    Silences found;
    const std::string text =
        ffprobe::run_command("/usr/bin/ffmpeg -hide_banner -nostats -copyts -i '" + file.string() +
                             "' -map 0:a:0 -af silencedetect=n=-50dB:d=0.1 -f null - 2>&1");
    const std::string start_key = "silence_start: ";
    const std::string end_key = "silence_end: ";
    const std::string key = "silence_duration: ";
    for (size_t at = text.find(start_key); at != std::string::npos;
         at = text.find(start_key, at + 1)) {
        found.each.push_back(Silence{std::stod(text.substr(at + start_key.size())), 0});
    }
    size_t run = 0;
    for (size_t at = text.find(end_key); at != std::string::npos;
         at = text.find(end_key, at + 1), ++run) {
        if (run < found.each.size()) {
            found.each[run].end = std::stod(text.substr(at + end_key.size()));
        }
    }
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        ++found.runs;
        found.seconds += std::stod(text.substr(at + key.size()));
    }
    return found;
}

// Where the longest silence lies in the copy: from the copy's first packet to its start, from
// its end to the copy's last sound, and the hole between sound packets inside it beyond one
// packet's length (0: the packets are whole and carry the silence; more: their times skip it).
struct SilencePlace {
    double from_start_s = -1;
    double before_end_s = -1;
    double hole_s = -1;
};

SilencePlace place_of(const Silences& silent, const std::vector<double>& pictures,
                      const std::vector<double>& sound) {
    SilencePlace place;
    if (silent.each.empty() || sound.empty()) {
        return place;
    }
    const auto longest = std::ranges::max_element(silent.each, {}, [](const Silence& s) {
        return (s.end > s.start ? s.end : s.start + 1e9) - s.start;
    });
    const double packet = 1024.0 / 48000;
    const double first =
        pictures.empty() ? sound.front() : std::min(pictures.front(), sound.front());
    const double end = longest->end > longest->start ? longest->end : sound.back() + packet;
    place.from_start_s = longest->start - first;
    place.before_end_s = sound.back() + packet - end;
    double hole = 0;
    for (size_t i = 1; i < sound.size(); ++i) {
        if (sound[i] >= longest->start - packet && sound[i - 1] <= end + packet) {
            hole = std::max(hole, sound[i] - sound[i - 1] - packet);
        }
    }
    place.hole_s = hole;
    return place;
}

double largest_step(const std::vector<double>& times) {
    double largest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        largest = std::max(largest, times[i] - times[i - 1]);
    }
    return largest;
}

void save_collection(const std::filesystem::path& folder, const ModelState& state) {
    const auto text = serialize_collection(state, "saved");
    if (FILE* out = std::fopen((folder / collection_file_name).c_str(), "w")) {
        std::fwrite(text->data(), 1, text->size(), out);
        std::fclose(out);
    }
}

// The studio's folder: one scene with a colour layer and the looping tone; for the window's
// show, two display captures over the colour.
void write_collection(const std::filesystem::path& folder, bool window_show_on) {
    const ShowSize size = window_show_on ? window_show : small_show;
    const std::filesystem::path tone = folder / "tone.mkv";
    ffprobe::run_command(
        "/usr/bin/ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:"
        "duration=5 -ac 2 -c:a pcm_s16le '" +
        tone.string() + "' 2>&1");
    ModelState state =
        new_collection(size.width, size.height, static_cast<uint32_t>(show_fps), "Scene");
    const Uuid colour = testing::add_source(state, "Colour", "tandra.color");
    testing::add_layer(state, state.scene_order[0], item_contents::Source{colour});
    for (int n = 0; window_show_on && n < 2; ++n) {
        const Uuid screen = testing::add_source(state, n == 0 ? "Screen" : "Screen again",
                                                "tandra.display_capture");
        testing::add_layer(state, state.scene_order[0], item_contents::Source{screen});
    }
    testing::add_looping_media(state, "Tone", tone.string());
    save_collection(folder, state);
}

// From the earliest packet of either stream to the latest, in seconds.
double timeline_span(const std::vector<double>& pictures, const std::vector<double>& sound) {
    std::vector<double> all = pictures;
    all.insert(all.end(), sound.begin(), sound.end());
    if (all.empty()) {
        return 0;
    }
    const auto [low, high] = std::ranges::minmax_element(all);
    return *high - *low;
}

// Waits until the renderer has been made, as a user presses Record in a studio already drawing:
// how long it took, or a negative number past a minute.
double seconds_until_drawing(TandraRenderer* renderer) {
    const auto from = Clock::now();
    while (take(core_renderer_adapter_key(renderer)).empty()) {
        if (Clock::now() - from > 60s) {
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A thread at ordinary priority that asks to wake every 10 ms, as a window's thread waits for its
// next event: the longest it waited past that for the processor.
class WindowStandIn {
  public:
    WindowStandIn()
        : thread_([this] {
              auto last = Clock::now();
              while (!stop_.load()) {
                  std::this_thread::sleep_for(10ms);
                  const auto now = Clock::now();
                  const double late = std::chrono::duration<double>(now - last - 10ms).count();
                  if (late > longest_.load()) {
                      longest_.store(late);
                  }
                  last = now;
              }
          }) {}
    ~WindowStandIn() { stop(); }
    double stop() {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
        return longest_.load();
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<double> longest_{0};
    std::thread thread_;
};

// The display the window's show captures, started before the pinning so it draws elsewhere.
// The display it names goes with it.
struct ShowDisplay {
    explicit ShowDisplay(bool wanted) {
        if (const char* display = std::getenv("DISPLAY")) {
            before = display;
        }
        if (wanted) {
            server.emplace("1920x1080x24");
            ::setenv("DISPLAY", server->name().c_str(), 1);
        }
    }
    ~ShowDisplay() {
        if (!server) {
            return;
        }
        if (before) {
            ::setenv("DISPLAY", before->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    ShowDisplay(const ShowDisplay&) = delete;
    ShowDisplay& operator=(const ShowDisplay&) = delete;
    bool failed() const { return server && server->name().empty(); }
    std::optional<std::string> before;
    std::optional<tandra::testing::XvfbServer> server;
};

void BM_StarvedRecording(benchmark::State& state) {
    const int busy = static_cast<int>(state.range(0));
    const bool show = state.range(1) == 1;
    const ShowSize size = show ? window_show : small_show;
    ::setenv("TANDRA_X264", TANDRA_X264_PROGRAM, 1);
    for (auto _ : state) {
        const ShowDisplay display(show);
        if (display.failed()) {
            state.SkipWithError(tandra::testing::XvfbServer::missing().c_str());
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "starved-XXXXXX").string();
        const std::filesystem::path folder = ::mkdtemp(pattern.data());
        write_collection(folder, show);
        const std::filesystem::path file = folder / "take.mp4";

        // Everything from here on (the core's threads, the encoder program) on one processor.
        cpu_set_t before;
        sched_getaffinity(0, sizeof before, &before);
        const int cpu = chosen_processor();
        pin_to(cpu);
        double stop_s = 0;
        double window_silence_s = 0;
        double ready_s = 0;
        json::Value stopped;
        {
            BusyLoops loops(busy, cpu);
            WindowStandIn window;
            TandraCore* core = core_open(folder.c_str(), nullptr);
            TandraRenderer* renderer = core_renderer_new(nullptr);
            if (!core || !renderer) {
                state.SkipWithError("the core or its renderer didn't open");
                return;
            }
            (void)core_renderer_want(renderer, core, 0, size.width, size.height);
            ready_s = seconds_until_drawing(renderer);
            const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
            const json::Value started = answer(core_record_start(core, renderer, request.c_str()));
            if (!started.find("ok")) {
                state.SkipWithError(json::to_compact_text(started).c_str());
                return;
            }
            std::this_thread::sleep_for(recorded);
            const auto stopping = Clock::now();
            stopped = answer(core_record_stop(core));
            stop_s = std::chrono::duration<double>(Clock::now() - stopping).count();
            window_silence_s = window.stop();
            core_renderer_free(renderer);
            core_close(core);
        }
        sched_setaffinity(0, sizeof before, &before);

        const std::vector<double> pictures = packet_times(file, "v:0");
        const std::vector<double> sound = packet_times(file, "a:0");
        const double frame = 1.0 / show_fps;
        state.counters["pictures_s"] =
            pictures.empty() ? 0 : pictures.back() - pictures.front() + frame;
        state.counters["pictures"] = static_cast<double>(pictures.size());
        state.counters["sound_s"] = static_cast<double>(sound.size()) * 1024 / 48000;
        state.counters["sound_gap_s"] = largest_step(sound);
        const Silences silent = silences_of(file);
        state.counters["silences"] = silent.runs;
        state.counters["silent_s"] = silent.seconds;
        state.counters["audio_filled_ms"] = 10 * number(stopped, "audio_filled");
        state.counters["sound_start_s"] =
            sound.empty() || pictures.empty() ? 0 : sound.front() - pictures.front();
        state.counters["stop_s"] = stop_s;
        state.counters["window_silence_s"] = window_silence_s;
        state.counters["ready_s"] = ready_s;
        state.counters["skipped"] = number(stopped, "skipped");
        state.counters["lost"] = number(stopped, "lost");
        state.counters["audio_dropped"] = number(stopped, "audio_dropped");
        const json::Value* note = stopped.find("lost_note");
        state.counters["noted"] = note && note->if_string() ? 1 : 0;
        std::fprintf(stderr, "%d busy loops%s: %d silences (%.2f s) in the tone: %s\n", busy,
                     show ? ", the window's show" : "", silent.runs, silent.seconds,
                     json::to_compact_text(stopped).c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}
// The clip of flashes and beeps, ten seconds at the show's rate, made by FFmpeg's own sources.
std::filesystem::path write_flash_clip(const std::filesystem::path& folder) {
    const std::filesystem::path clip = folder / "flashes.mp4";
    const std::string rate = std::to_string(static_cast<int>(show_fps));
    const std::string beep = "if(lt(mod(t,1),0.2),0.5*sin(2*PI*1000*t),0)";
    ffprobe::run_command(
        "/usr/bin/ffmpeg -v error -y -f lavfi -i \"color=c=black:s=640x360:r=" + rate +
        ":d=10,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='lt(mod(t,1),0.2)'\" "
        "-f lavfi -i \"aevalsrc='" + beep + "|" + beep + "':s=48000:d=10\" "
        "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g " + rate +
        " -c:a aac -b:a 128k '" + clip.string() + "' 2>&1");
    return clip;
}

// One scene of a colour, the clip over the whole canvas and a text on top.
void write_flash_collection(const std::filesystem::path& folder,
                            const std::filesystem::path& clip) {
    ModelState state = new_collection(small_show.width, small_show.height,
                                      static_cast<uint32_t>(show_fps), "Scene");
    const Uuid colour = testing::add_source(state, "Colour", "tandra.color");
    testing::add_layer(state, state.scene_order[0], item_contents::Source{colour});
    testing::add_looping_media(state, "Flashes", clip.string());
    const Uuid words = testing::add_source(state, "Words", "tandra.text");
    testing::edit_source(state, words, [](Source& s) {
        s.props.values.insert_or_assign("text", Value(PropertyText{"Flashes"}));
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{words});
    save_collection(folder, state);
}

// The file's times (its own packet times) of each picture that is bright after a dark one: the
// first picture of each flash.
std::vector<double> flash_starts(const std::filesystem::path& file) {
    const std::string text = ffprobe::run_command(
        "/usr/bin/ffmpeg -hide_banner -nostats -copyts -i '" + file.string() +
        "' -map 0:v:0 -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG -f null - 2>&1");
    std::vector<double> starts;
    const std::string time_key = "pts_time:";
    const std::string level_key = "YAVG=";
    std::optional<double> time;
    bool dark_before = false;
    for (const std::string& line : ffprobe::lines_of(text)) {
        if (const size_t at = line.find(time_key); at != std::string::npos) {
            time = std::stod(line.substr(at + time_key.size()));
        } else if (const size_t level = line.find(level_key); level != std::string::npos && time) {
            const bool bright = std::stod(line.substr(level + level_key.size())) > 128;
            if (bright && dark_before) {
                starts.push_back(*time);
            }
            dark_before = !bright;
            time.reset();
        }
    }
    return starts;
}

// The file's times of each beep's start: where a silence of 0.3 s or more (below -30 dB, where
// the beeps' edges stand well clear of the coder's smear) ends.
std::vector<double> beep_starts(const std::filesystem::path& file) {
    const std::string text =
        ffprobe::run_command("/usr/bin/ffmpeg -hide_banner -nostats -copyts -i '" + file.string() +
                             "' -map 0:a:0 -af silencedetect=n=-30dB:d=0.3 -f null - 2>&1");
    std::vector<double> starts;
    const std::string key = "silence_end: ";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        starts.push_back(std::stod(text.substr(at + key.size())));
    }
    return starts;
}

// Each beep against the flash nearest it (within 0.4 s), sound minus picture, in milliseconds,
// with the flash's time.
struct BeepOffset {
    double at_s = 0;
    double offset_ms = 0;
};

std::vector<BeepOffset> beep_offsets(const std::filesystem::path& file) {
    const std::vector<double> flashes = flash_starts(file);
    std::vector<BeepOffset> offsets;
    for (const double beep : beep_starts(file)) {
        const auto nearest = std::ranges::min_element(
            flashes, {}, [&](double flash) { return std::abs(flash - beep); });
        if (nearest != flashes.end() && std::abs(*nearest - beep) < 0.4) {
            offsets.push_back(BeepOffset{*nearest, (beep - *nearest) * 1000});
        }
    }
    return offsets;
}

std::string fmt_ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, " %.0f", ms);
    return text;
}

double median_of(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    const size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void BM_MediaSync(benchmark::State& state) {
    const int busy = static_cast<int>(state.range(0));
    const bool pinned = state.range(1) == 1;
    ::setenv("TANDRA_X264", TANDRA_X264_PROGRAM, 1);
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sync-XXXXXX").string();
        const std::filesystem::path folder = ::mkdtemp(pattern.data());
        const std::filesystem::path clip = write_flash_clip(folder);
        write_flash_collection(folder, clip);
        const std::filesystem::path file = folder / "take.mp4";
        cpu_set_t before;
        sched_getaffinity(0, sizeof before, &before);
        const int cpu = chosen_processor();
        if (pinned) {
            pin_to(cpu);
        }
        json::Value stopped;
        {
            BusyLoops loops(busy, cpu);
            TandraCore* core = core_open(folder.c_str(), nullptr);
            TandraRenderer* renderer = core_renderer_new(nullptr);
            if (!core || !renderer) {
                state.SkipWithError("the core or its renderer didn't open");
                return;
            }
            (void)core_renderer_want(renderer, core, 0, small_show.width, small_show.height);
            if (seconds_until_drawing(renderer) < 0) {
                state.SkipWithError("the renderer didn't draw within a minute");
                return;
            }
            const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
            const json::Value started = answer(core_record_start(core, renderer, request.c_str()));
            if (!started.find("ok")) {
                state.SkipWithError(json::to_compact_text(started).c_str());
                return;
            }
            std::this_thread::sleep_for(recorded);
            stopped = answer(core_record_stop(core));
            core_renderer_free(renderer);
            core_close(core);
        }
        sched_setaffinity(0, sizeof before, &before);

        const std::vector<BeepOffset> offsets = beep_offsets(file);
        std::vector<double> each;
        for (const BeepOffset& offset : offsets) {
            each.push_back(offset.offset_ms);
        }
        const auto worst = std::ranges::max_element(
            each, {}, [](double offset) { return std::abs(offset); });
        state.counters["beeps"] = static_cast<double>(each.size());
        state.counters["median_ms"] = median_of(each);
        state.counters["worst_ms"] = worst == each.end() ? 0 : *worst;
        std::vector<double> clip_each;
        for (const BeepOffset& offset : beep_offsets(clip)) {
            clip_each.push_back(offset.offset_ms);
        }
        state.counters["clip_median_ms"] = median_of(clip_each);
        const std::vector<double> pictures = packet_times(file, "v:0");
        const std::vector<double> sound = packet_times(file, "a:0");
        const double pictures_s =
            pictures.empty() ? 0 : pictures.back() - pictures.front() + 1.0 / show_fps;
        const double sound_s = static_cast<double>(sound.size()) * 1024 / 48000;
        state.counters["pictures_s"] = pictures_s;
        state.counters["sound_minus_pictures_ms"] = (sound_s - pictures_s) * 1000;
        state.counters["skipped"] = number(stopped, "skipped");
        std::string tens;
        for (size_t from = 0; from < offsets.size(); from += 10) {
            std::vector<double> ten;
            for (size_t i = from; i < std::min(offsets.size(), from + 10); ++i) {
                ten.push_back(offsets[i].offset_ms);
            }
            tens += fmt_ms(median_of(ten));
        }
        std::fprintf(stderr, "%d busy loops%s: medians of ten seconds (ms):%s; %s\n", busy,
                     pinned ? " on one processor" : "", tens.c_str(),
                     json::to_compact_text(stopped).c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}
// {busy loops, on one processor}.
BENCHMARK(BM_MediaSync)
    ->ArgNames({"busy", "pinned"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// {busy loops, the window's show}.
BENCHMARK(BM_StarvedRecording)
    ->ArgNames({"busy", "show"})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The same program streamed at 6000 kbit/s to nginx with its RTMP module through a relay forty
// times wider (both started before the pinning, so they run elsewhere) for ten seconds: the
// seconds of pictures and of sound nginx recorded and the span of its timeline, the longest step
// between two sound packets, how long the stop took and how long the relay still passed bytes
// after it (and how many), and what the stop counted (sound dropped, whether a note spoke).
void BM_StarvedStream(benchmark::State& state) {
    const int busy = static_cast<int>(state.range(0));
    const bool show = state.range(1) == 1;
    const ShowSize size = show ? window_show : small_show;
    ::setenv("TANDRA_X264", TANDRA_X264_PROGRAM, 1);
    for (auto _ : state) {
        const ShowDisplay display(show);
        if (display.failed()) {
            state.SkipWithError(tandra::testing::XvfbServer::missing().c_str());
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "starved-XXXXXX").string();
        const std::filesystem::path folder = ::mkdtemp(pattern.data());
        write_collection(folder, show);
        output::stream::test::NginxRtmp nginx;
        nginx.start();
        if (nginx.port == 0 || !nginx.process.running()) {
            state.SkipWithError("nginx with its RTMP module didn't start");
            return;
        }
        tandra::testing::ThrottledRelay relay(nginx.port, 40 * stream_bits_per_second);
        cpu_set_t before;
        sched_getaffinity(0, sizeof before, &before);
        const int cpu = chosen_processor();
        pin_to(cpu);
        double stop_s = 0;
        uint64_t passed_at_stop = 0;
        Clock::time_point stopped_at;
        double window_silence_s = 0;
        double ready_s = 0;
        json::Value stopped;
        {
            BusyLoops loops(busy, cpu);
            WindowStandIn window;
            TandraCore* core = core_open(folder.c_str(), nullptr);
            TandraRenderer* renderer = core_renderer_new(nullptr);
            if (!core || !renderer) {
                state.SkipWithError("the core or its renderer didn't open");
                return;
            }
            (void)core_renderer_want(renderer, core, 0, size.width, size.height);
            ready_s = seconds_until_drawing(renderer);
            const std::string request =
                R"([{"kind":"custom","dest":{"id":"rtmp-1"},"name":"Nginx","url":"rtmp://127.0.0.1:)" +
                std::to_string(relay.port()) + R"(/live","encoder":"x264","key":"bench","kbps":)" +
                std::to_string(stream_bits_per_second / 1000) + "}]";
            const json::Value started = answer(core_live_start(core, renderer, request.c_str()));
            if (started.find("error")) {
                state.SkipWithError(json::to_compact_text(started).c_str());
                return;
            }
            std::this_thread::sleep_for(recorded);
            stopped_at = Clock::now();
            passed_at_stop = relay.passed();
            stopped = answer(core_live_stop(core));
            stop_s = std::chrono::duration<double>(Clock::now() - stopped_at).count();
            window_silence_s = window.stop();
            core_renderer_free(renderer);
            core_close(core);
        }
        sched_setaffinity(0, sizeof before, &before);
        const auto bound = Clock::now() + 30s;
        while (relay.relaying() && Clock::now() < bound) {
            std::this_thread::sleep_for(10ms);
        }
        const double relayed_after_stop_s =
            std::chrono::duration<double>(Clock::now() - stopped_at).count();
        const uint64_t passed_after_stop = relay.passed() - passed_at_stop;
        nginx.process.stop(SIGQUIT);
        const std::filesystem::path file = nginx.recording("bench");
        const std::vector<double> pictures = packet_times(file, "v:0");
        const std::vector<double> sound = packet_times(file, "a:0");
        state.counters["pictures_s"] =
            pictures.empty() ? 0 : pictures.back() - pictures.front() + 1.0 / show_fps;
        state.counters["pictures"] = static_cast<double>(pictures.size());
        state.counters["sound_s"] = static_cast<double>(sound.size()) * 1024 / 48000;
        state.counters["sound_gap_s"] = largest_step(sound);
        const Silences silent = silences_of(file);
        state.counters["silences"] = silent.runs;
        state.counters["silent_s"] = silent.seconds;
        state.counters["audio_filled_ms"] = 10 * deep_number(stopped, "audio_filled");
        state.counters["timeline_s"] = timeline_span(pictures, sound);
        state.counters["stop_s"] = stop_s;
        state.counters["window_silence_s"] = window_silence_s;
        state.counters["ready_s"] = ready_s;
        state.counters["relayed_after_stop_s"] = relayed_after_stop_s;
        state.counters["after_stop_MB"] = static_cast<double>(passed_after_stop) / 1e6;
        state.counters["sound_dropped"] = deep_number(stopped, "sound_dropped");
        state.counters["noted"] = deep_text(stopped, "note") ? 1 : 0;
        const SilencePlace place = place_of(silent, pictures, sound);
        state.counters["silence_from_start_s"] = place.from_start_s;
        state.counters["silence_before_end_s"] = place.before_end_s;
        state.counters["silence_hole_s"] = place.hole_s;
        // The frames the copy lacks (its length at the show's rate against its pictures) beside
        // what the stop counted missing.
        const double lacks = pictures.empty()
                                 ? 0
                                 : std::round((pictures.back() - pictures.front()) * show_fps) + 1 -
                                       static_cast<double>(pictures.size());
        const double lost_frames = deep_number(stopped, "lost_frames");
        state.counters["copy_lacks"] = lacks;
        state.counters["lost_frames"] = lost_frames;
        state.counters["uncounted"] = lacks - lost_frames;
        state.counters["encoder_lost"] = deep_number(stopped, "encoder_lost");
        state.counters["not_drawn"] = deep_number(stopped, "not_drawn");
        state.counters["frames_dropped"] = deep_number(stopped, "frames_dropped");
        state.counters["start_dropped"] = deep_number(stopped, "start_dropped");
        state.counters["encoder_skipped"] = deep_number(stopped, "encoder_skipped");
        std::fprintf(stderr,
                     "%d busy loops%s, streamed: %d silences (%.2f s) in the tone, the longest "
                     "%.2f s after the copy's start and %.2f s before its end, %.3f s of it a hole "
                     "between sound packets; the copy lacks %.0f frames, the stop counted %.0f "
                     "lost: %s\n",
                     busy, show ? ", the window's show" : "", silent.runs, silent.seconds,
                     place.from_start_s, place.before_end_s, place.hole_s, lacks, lost_frames,
                     json::to_compact_text(stopped).c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}
BENCHMARK(BM_StarvedStream)
    ->ArgNames({"busy", "show"})
    ->ArgsProduct({{0, 2, 4}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
