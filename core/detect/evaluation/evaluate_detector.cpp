#include "detect/evaluation/evaluate_detector.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "base/unicode.h"
#include "detect/matcher/picture_matcher.h"
#include "model/automation/detector_samples.h"
#include "render/images/picture_reads/read_picture.h"
#include "words/word_matching.h"

namespace tandra::detect {

namespace fs = std::filesystem;

namespace {

// A word-reading error forces a fresh sample of its source at most this often.
constexpr int64_t words_error_retry_ms = 1000;

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (i > start && path.substr(start, i - start) != ".") {
                parts.push_back(path.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

// "/" and "\" are one separator.
bool same_path(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    const bool a_rooted = !a.empty() && (a[0] == '/' || a[0] == '\\');
    const bool b_rooted = !b.empty() && (b[0] == '/' || b[0] == '\\');
    return a_rooted == b_rooted && components(a) == components(b);
}

std::string shown_path(const std::string& path) {
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(path, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

// Loads or reuses the reference picture's template; gives the entry's error, if any.
std::optional<std::string> refresh_picture(PictureCacheEntry& entry, const ReferenceImage& image) {
    std::error_code error;
    std::optional<fs::file_time_type> written;
    if (const fs::file_time_type t = fs::last_write_time(image.file, error); !error) {
        written = t;
    }
    if (entry.path && same_path(*entry.path, image.file) && entry.written == written &&
        entry.source_height == image.source_height) {
        return entry.error;
    }
    entry = PictureCacheEntry{image.file, written, image.source_height, nullptr, std::nullopt};
    std::optional<render::ReadPicture> read =
        render::decode_picture_file(image.file, render::largest_decoded_side);
    if (!read) {
        const std::string cause = fs::exists(image.file, error) ? "not a picture this studio reads"
                                                                : "no such file";
        entry.error = "the picture " + shown_path(image.file) + " can't be read (" + cause + ")";
        return entry.error;
    }
    const render::DecodedPicture& picture = read->decoded;
    entry.reference = reference_from_pixels(
        {picture.pixels, picture.width, picture.height, false}, image.source_height);
    return std::nullopt;
}

ReferenceRegion region_of(const Reference& reference, const Detector& detector) {
    const std::optional<ReferenceRegion>& own =
        std::visit([](const auto& r) -> const std::optional<ReferenceRegion>& { return r.region; },
                   reference);
    return own ? *own : detector.region;
}

struct Scored {
    std::vector<ReferenceScore> scores;
    std::vector<ReferenceMatch> matches;
    std::optional<std::string> read;
};

Scored score_references(const std::vector<Reference>& references, DetectorJob& job,
                        const Uuid& source, const FrameView& frame, words::WordsService& words,
                        int64_t now) {
    Scored out;
    out.scores.resize(references.size());
    out.matches.resize(references.size());
    for (size_t j = 0; j < references.size(); ++j) {
        const ReferenceRegion region = region_of(references[j], job.detector);
        if (std::holds_alternative<ReferenceImage>(references[j])) {
            const std::shared_ptr<MatchReference>& reference = job.state.pictures[j].reference;
            if (!reference || !frame.pixels) {
                continue;
            }
            const PixelView view{*frame.pixels, frame.width, frame.height, frame.bgra};
            const std::optional<PictureMatch> found =
                match_reference(*reference, view, {region[0], region[1], region[2], region[3]},
                                job.detector.margin);
            out.scores[j] = {true, found ? found->score : 0.0f};
            if (found) {
                out.matches[j] = {true, {found->x, found->y, found->w, found->h}};
            }
            continue;
        }
        const auto& wanted = std::get<ReferenceWords>(references[j]);
        const words::WordsKey key{job.detector.id, j, source};
        words.post(key, words::WordsJob{{frame.pixels, frame.width, frame.height, frame.bgra},
                                        {region[0], region[1], region[2], region[3]},
                                        wanted.text,
                                        wanted.mode,
                                        wanted.text_color,
                                        wanted.color_tolerance});
        if (std::optional<words::WordsResult> result = words.fresh_result(key, now);
            result && !result->error) {
            out.scores[j] = {true, result->score};
            out.read = result->text;
        }
    }
    return out;
}

// The source's score, or none when this frame gives no sample.
std::optional<float> combined(const std::vector<ReferenceScore>& scores, bool all_pictures) {
    if (all_pictures) {
        float lowest = 1.0f;
        for (const ReferenceScore& s : scores) {
            if (!s.produced) {
                return std::nullopt;
            }
            lowest = std::min(lowest, s.score);
        }
        return lowest;
    }
    std::optional<float> highest;
    for (const ReferenceScore& s : scores) {
        if (s.produced && (!highest || s.score > *highest)) {
            highest = s.score;
        }
    }
    return highest;
}

void step_counters(SourceCounters& c, std::optional<float> sample, const Detector& detector,
                   SteadySamples needed, int64_t now) {
    if (sample) {
        const float x = *sample;
        c.has_sample = true;
        c.last_sample_at = now;
        c.has_score = true;
        c.score = x;
        // A score that is not a number fails both comparisons and so breaks both streaks.
        c.enter_streak = x >= detector.enter ? c.enter_streak + 1 : 0;
        c.exit_streak = x < detector.exit ? c.exit_streak + 1 : 0;
        switch (c.state) {
            case WatchState::undecided:
                if (c.enter_streak >= needed.enter) {
                    c.state = WatchState::on;
                } else if (c.exit_streak >= needed.exit) {
                    c.state = WatchState::off;
                }
                break;
            case WatchState::off:
                if (c.enter_streak >= needed.enter) {
                    c.state = WatchState::on;
                }
                break;
            case WatchState::on:
                if (c.exit_streak >= needed.exit) {
                    c.state = WatchState::off;
                }
                break;
        }
        return;
    }
    if (c.has_sample && now - c.last_sample_at < sample_hold_ms) {
        return;
    }
    c.state = WatchState::undecided;
    c.enter_streak = 0;
    c.exit_streak = 0;
}

}  // namespace

std::vector<Reference> reference_list(const Detector& detector) {
    std::vector<Reference> list{detector.reference};
    list.insert(list.end(), detector.also.begin(), detector.also.end());
    return list;
}

DetectorOutcome evaluate_detector(DetectorJob& job, const FrameTable& frames,
                                  words::WordsService& words, int64_t now) {
    DetectorOutcome outcome;
    outcome.detector = job.detector.id;
    auto note_error = [&outcome](const std::optional<std::string>& text) {
        if (text && !outcome.error) {
            outcome.error = text;
        }
    };
    const std::vector<Reference> references = reference_list(job.detector);
    job.state.pictures.resize(references.size());
    for (size_t i = 0; i < references.size(); ++i) {
        if (const auto* image = std::get_if<ReferenceImage>(&references[i])) {
            note_error(refresh_picture(job.state.pictures[i], *image));
            continue;
        }
        job.state.pictures[i] = PictureCacheEntry{};
        const auto& wanted = std::get<ReferenceWords>(references[i]);
        if (wanted.mode == WordsMode::regex) {
            if (std::optional<std::string> problem = words::check_words_pattern(wanted.text)) {
                note_error("the pattern \"" + wanted.text + "\" can't be used (" + *problem + ")");
            }
        }
    }
    const SteadySamples needed = steadiness_samples(job.detector.steadiness);

    for (const Watch& watch : job.detector.watch) {
        const Uuid& s = watch.source;
        const auto frame = frames.find(s);
        WatchDetail detail;
        WatchResult result;
        result.role = watch.role;
        result.source = s;
        if (job.paused.contains(s)) {
            for (size_t j = 0; j < references.size(); ++j) {
                words.forget({job.detector.id, j, s});
            }
            if (frame != frames.end()) {
                job.state.last_frame[s] = frame->second.sequence;
            } else {
                job.state.last_frame.erase(s);
            }
            job.state.last_words_error.erase(s);
            job.state.counters[s] = SourceCounters{};
            detail.scores.resize(references.size());
            detail.matches.resize(references.size());
            result.paused = true;
            outcome.states.push_back(WatchState::undecided);
            outcome.watches.push_back(std::move(result));
            outcome.details.push_back(std::move(detail));
            continue;
        }
        // A reading error seen less than a second ago waits; an older one asks for a new sample.
        bool forced = false;
        for (size_t j = 0; j < references.size(); ++j) {
            if (!std::holds_alternative<ReferenceWords>(references[j])) {
                continue;
            }
            const std::optional<words::WordsResult> stored =
                words.stored_result({job.detector.id, j, s});
            if (stored && stored->error) {
                auto last = job.state.last_words_error.find(s);
                if (last == job.state.last_words_error.end() ||
                    now - last->second >= words_error_retry_ms) {
                    job.state.last_words_error[s] = now;
                    forced = true;
                }
                break;
            }
        }
        std::optional<float> sample;
        detail.scores.resize(references.size());
        detail.matches.resize(references.size());
        if (frame != frames.end()) {
            const auto last = job.state.last_frame.find(s);
            const bool seen = last != job.state.last_frame.end() && last->second == frame->second.sequence;
            if (forced || !seen) {
                job.state.last_frame[s] = frame->second.sequence;
                Scored scored = score_references(references, job, s, frame->second, words, now);
                detail.scores = std::move(scored.scores);
                detail.matches = std::move(scored.matches);
                detail.frame = frame->second;
                result.read = std::move(scored.read);
                sample = combined(detail.scores, job.detector.all_pictures);
            }
        }
        for (size_t k = 0; k < references.size(); ++k) {
            if (std::optional<words::WordsResult> fresh = words.fresh_result({job.detector.id, k, s}, now)) {
                note_error(fresh->error);
            }
        }
        SourceCounters& counters = job.state.counters[s];
        const WatchState before = counters.state;
        step_counters(counters, sample, job.detector, needed, now);
        if (counters.state != before) {
            detail.change = std::pair(before, counters.state);
        }
        result.has_score = counters.has_score;
        result.score = counters.score;
        result.state = counters.state;
        outcome.states.push_back(counters.state);
        outcome.watches.push_back(std::move(result));
        outcome.details.push_back(std::move(detail));
    }
    return outcome;
}

}  // namespace tandra::detect
