#include "automation/firelog/fire_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "automation/firelog/fire_records.h"
#include "automation/firelog/fire_time.h"
#include "base/unicode.h"

namespace tandra::firelog {

namespace fs = std::filesystem;

namespace {

constexpr auto writer_wake = std::chrono::milliseconds(250);
constexpr const char* log_names[] = {"events.2.jsonl", "events.1.jsonl", "events.jsonl"};

void remember(FireLogShared& shared, FireEvent event) {
    auto recent = shared.recent.strict();
    recent->push_back(std::move(event));
    while (recent->size() > recent_fire_limit) {
        recent->pop_front();
    }
}

uint64_t size_or_zero(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

void rotate_if_full(const fs::path& folder, size_t line_bytes) {
    const fs::path current = folder / "events.jsonl";
    std::error_code error;
    const bool exists = fs::exists(current, error);
    const uint64_t size = exists ? size_or_zero(current) : 0;
    if (size == 0 || size + line_bytes <= fire_log_rotate_bytes) {
        return;
    }
    fs::remove(folder / "events.2.jsonl", error);
    if (fs::exists(folder / "events.1.jsonl", error)) {
        fs::rename(folder / "events.1.jsonl", folder / "events.2.jsonl", error);
    }
    fs::rename(current, folder / "events.1.jsonl", error);
}

// One write of the whole line; gives why not.
std::optional<std::string> append_line(const fs::path& path, const std::string& line) {
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        return std::error_code(errno, std::generic_category()).message();
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        return std::error_code(written ? errno : write_errno, std::generic_category()).message();
    }
    return std::nullopt;
}

// Bad UTF-8 replaced by U+FFFD, so that every name compares as text.
std::string lossy_text(std::string_view bytes) {
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

// The snapshot sets, oldest first, deleted while there are more than 50 or the logs and
// pictures together pass 50 MiB.
void prune_snapshots(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder / "snapshots", error);
    if (error) {
        return;
    }
    struct Set {
        std::vector<fs::path> files;
        uint64_t bytes = 0;
    };
    std::map<std::string, Set> sets;  // ascending byte order of the names
    for (const fs::directory_entry& entry : entries) {
        const std::string name = lossy_text(entry.path().filename().string());
        std::string set;
        for (std::string_view suffix : {std::string_view("-region.png"), std::string_view("-frame.jpg")}) {
            if (name.size() > suffix.size() && name.ends_with(suffix)) {
                set = name.substr(0, name.size() - suffix.size());
                break;
            }
        }
        if (set.empty()) {
            continue;
        }
        Set& s = sets[set];
        s.files.push_back(entry.path());
        s.bytes += entry.is_regular_file(error) ? size_or_zero(entry.path()) : 0;
    }
    uint64_t total = 0;
    for (const char* name : log_names) {
        total += size_or_zero(folder / name);
    }
    for (const auto& [name, set] : sets) {
        total += set.bytes;
    }
    size_t count = sets.size();
    for (const auto& [name, set] : sets) {
        if (count <= snapshot_set_limit && total <= fire_log_total_bytes) {
            break;
        }
        for (const fs::path& file : set.files) {
            fs::remove(file, error);
        }
        --count;
        total = total > set.bytes ? total - set.bytes : 0;
    }
}

void write_message(FireLogShared& shared, FireMessage message) {
    FireEvent& event = message.event;
    event.dropped_before = shared.dropped_since_write.exchange(0);
    const std::optional<fs::path> folder = *shared.folder.strict();
    if (!folder) {
        event.saved = false;
        remember(shared, std::move(event));
        return;
    }
    const SavedPictures saved = save_fire_pictures(*folder, event.id, message.pictures);
    event.region_png = saved.region_png;
    event.frame_jpg = saved.frame_jpg;
    const fs::path path = *folder / "events.jsonl";
    Result<std::string> text = write_fire_event_json(event);
    std::optional<std::string> failure;
    if (!text) {
        failure = text.error().message;
    } else {
        const std::string line = *text + "\n";
        rotate_if_full(*folder, line.size());
        failure = append_line(path, line);
    }
    if (failure) {
        std::fprintf(stderr, "[tandra] automation log: couldn't write %s: %s\n", path.c_str(),
                     failure->c_str());
        event.saved = false;
        // The line on disk says "saved": the copy in memory says it was not.
    }
    prune_snapshots(*folder);
    remember(shared, std::move(event));
}

void writer_loop(std::shared_ptr<FireLogShared> shared, Receiver<FireMessage> queue,
                 std::function<void()> before_write) {
    while (true) {
        if (shared->reload_requested.exchange(false)) {
            reload_recent_fires(*shared);
        }
        auto message = queue.recv_timeout(writer_wake);
        if (message) {
            if (before_write) {
                before_write();
            }
            try {
                write_message(*shared, std::move(*message));
            } catch (const std::exception& e) {
                // A broken lock or a full disk must not take the writer down with the records
                // still queued behind it.
                std::fprintf(stderr, "[tandra] automation log: %s\n", e.what());
            }
        } else if (message.error() == RecvError::Disconnected) {
            return;
        }
    }
}

std::vector<FireEvent> read_log_file(const fs::path& path) {
    std::vector<FireEvent> events;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return events;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    if (!is_valid_utf8(text)) {
        return events;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            if (auto event = read_fire_event(line)) {
                events.push_back(std::move(*event));
            }
        }
        start = end + 1;
    }
    return events;
}

}  // namespace

void reload_recent_fires(FireLogShared& shared) {
    const std::optional<fs::path> folder = *shared.folder.strict();
    if (!folder) {
        return;
    }
    std::vector<FireEvent> loaded;
    for (const char* name : log_names) {
        std::vector<FireEvent> events = read_log_file(*folder / name);
        std::move(events.begin(), events.end(), std::back_inserter(loaded));
    }
    auto recent = shared.recent.strict();
    std::erase_if(loaded, [&](const FireEvent& e) {
        return std::any_of(recent->begin(), recent->end(),
                           [&](const FireEvent& kept) { return kept.id == e.id; });
    });
    std::move(recent->begin(), recent->end(), std::back_inserter(loaded));
    recent->clear();
    std::stable_sort(loaded.begin(), loaded.end(), [](const FireEvent& a, const FireEvent& b) {
        return a.at_ms != b.at_ms ? a.at_ms < b.at_ms : a.id < b.id;
    });
    const size_t keep = std::min(loaded.size(), recent_fire_limit);
    std::move(loaded.end() - static_cast<ptrdiff_t>(keep), loaded.end(),
              std::back_inserter(*recent));
}

FireLog::FireLog(FireLogOptions options) : shared_(std::make_shared<FireLogShared>()) {
    auto [sender, receiver] = make_channel<FireMessage>(fire_queue_capacity);
    queue_ = std::move(sender);
    if (!options.start_writer) {
        receiver.close();
        return;
    }
    try {
        writer_ = NamedThread("tandra-fire-log", writer_loop, shared_, std::move(receiver),
                              std::move(options.before_write));
        has_writer_ = true;
    } catch (const std::system_error&) {
        // Without a writer every fire is kept in memory only, as with a full queue.
    }
}

FireLog::~FireLog() {
    queue_ = Sender<FireMessage>();  // the last sender: the writer drains and ends
    if (writer_.joinable()) {
        writer_.join();
    }
}

void FireLog::record_fire(FireEvent event, FirePictures pictures) {
    if (!enabled_) {
        return;
    }
    const uint64_t number = ++sequence_;
    FireTimeTexts texts = fire_time_texts(event.at_ms);
    event.at = std::move(texts.at);
    event.id = fire_id(texts.stem, number);
    auto sent = queue_.try_send(FireMessage{std::move(event), std::move(pictures)});
    if (!sent) {
        ++shared_->dropped_total;
        ++shared_->dropped_since_write;
        FireEvent kept = std::move(sent.error().value.event);
        kept.saved = false;
        remember(*shared_, std::move(kept));
    }
}

void FireLog::set_folder(std::optional<fs::path> folder) {
    *shared_->folder.strict() = std::move(folder);
    if (!has_writer_) {
        reload_recent_fires(*shared_);
    } else {
        shared_->reload_requested = true;
    }
}

std::optional<fs::path> FireLog::folder() {
    return *shared_->folder.strict();
}

std::vector<FireEvent> FireLog::recent_fires(const std::optional<Uuid>& detector) {
    std::vector<FireEvent> out;
    auto recent = shared_->recent.strict();
    for (auto it = recent->rbegin(); it != recent->rend(); ++it) {
        if (!detector || it->detector == *detector) {
            out.push_back(*it);
        }
    }
    return out;
}

}  // namespace tandra::firelog
