#include "render/passes/filter_params/shader_sources.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <variant>

#include "base/thread.h"
#include "model/effects/builtin_effects.h"
#include "model/records/values/property_bag.h"
#include "render/passes/shader_check/small_file.h"

namespace tandra::render {

namespace {

// The effect a shader filter draws before one is chosen.
constexpr std::string_view default_shader = "rounded_rect";

// A file is read again when its modification time or its size changes: two edits within the
// clock's coarse step share a time, and most edits change the size.
struct FileStamp {
    int64_t modified_ns = 0;
    int64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What is known of one file: its last read (the shared text, or why it can't be used) and the
// read asked for since it changed.
struct ReadShaderFile {
    std::optional<FileStamp> read_stamp;
    std::optional<ResolvedShader> read;
    std::optional<FileStamp> reading;
};

// Process-wide: every renderer and every filter naming one file share its last read text. The
// frame only looks at the file's time and size and at this table; the reading is done by one
// thread of its own ("tandra-shader-read"), started on first need, so no frame waits on a disk,
// and the lock is never held across a read.
struct ShaderFileCache {
    std::mutex lock;  // "shader file cache": the files, the queue and `busy`
    std::condition_variable_any changed;
    std::map<std::string, ReadShaderFile> files;
    std::deque<std::pair<std::string, FileStamp>> queue;
    bool busy = false;  // a read is running
    NamedThread reader;  // declared last: stopped and joined before the rest goes
};

ShaderFileCache& file_cache() {
    static ShaderFileCache cache;
    return cache;
}

std::optional<FileStamp> file_stamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp{int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
                     int64_t{info.st_size}};
}

ResolvedShader cannot_be_read(const std::string& path) {
    return {true, "the shader file " + path + " can't be read"};
}

// A regular file of at most 1 MiB, opened without waiting (a FIFO is refused at once); a file
// that can't be used says why, once, on standard error.
ResolvedShader read_file(const std::string& path) {
    Result<std::string> text = read_small_regular_file(path, shader_file_limit);
    if (!text) {
        const std::string why =
            "the shader file " + path + " can't be used: " + text.error().message;
        std::fprintf(stderr, "[shader] %s\n", why.c_str());
        return {true, why};
    }
    return {false, std::make_shared<const std::string>(std::move(*text))};
}

// Keeps the answer when the file is still wanted as it was when the read was asked for.
void keep_read(ShaderFileCache& cache, const std::string& path, const FileStamp& stamp,
               ResolvedShader read) {
    const auto file = cache.files.find(path);
    if (file != cache.files.end() && file->second.reading == stamp) {
        file->second.read_stamp = stamp;
        file->second.read = std::move(read);
        file->second.reading.reset();
    }
}

void read_queued(std::stop_token stop, ShaderFileCache& cache) {
    std::unique_lock guard(cache.lock);
    while (cache.changed.wait(guard, stop, [&] { return !cache.queue.empty(); })) {
        auto [path, stamp] = std::move(cache.queue.front());
        cache.queue.pop_front();
        cache.busy = true;
        guard.unlock();
        ResolvedShader read = read_file(path);
        guard.lock();
        keep_read(cache, path, stamp, std::move(read));
        cache.busy = false;
        cache.changed.notify_all();
    }
}

// Asks for a read of `path` as it is at `stamp`. When no thread can be started the file is read
// at once on this thread (slower, but never a text that silently never comes).
void ask_read(ShaderFileCache& cache, std::unique_lock<std::mutex>& guard, const std::string& path,
              const FileStamp& stamp) {
    if (!cache.reader.joinable()) {
        try {
            cache.reader = NamedThread("tandra-shader-read", read_queued, std::ref(cache));
        } catch (const std::system_error&) {
            guard.unlock();
            ResolvedShader read = read_file(path);
            guard.lock();
            keep_read(cache, path, stamp, std::move(read));
            return;
        }
    }
    cache.queue.emplace_back(path, stamp);
    cache.changed.notify_all();
}

ResolvedShader resolve_file(const std::string& path) {
    const std::optional<FileStamp> stamp = file_stamp(path);
    ShaderFileCache& cache = file_cache();
    std::unique_lock guard(cache.lock);
    if (!stamp) {
        cache.files.erase(path);
        return cannot_be_read(path);
    }
    ReadShaderFile& file = cache.files[path];
    if (file.read && file.read_stamp == stamp) {
        return *file.read;
    }
    if (file.reading != stamp) {
        file.reading = stamp;
        ask_read(cache, guard, path, *stamp);
    }
    // Looked up again: a read made at once (no thread could be started) let go of the lock.
    const auto known = cache.files.find(path);
    if (known != cache.files.end() && known->second.read &&
        (known->second.read_stamp == stamp || !known->second.read->owned())) {
        // The new text, or until it is in the text the file had before.
        return *known->second.read;
    }
    return {true, "the shader file " + path + " is being read"};
}

}  // namespace

std::optional<ShaderSourceRef> shader_source_ref(const Filter& filter) {
    if (filter.type_id != "tandra.filter.shader") {
        return std::nullopt;
    }
    std::string name(default_shader);
    if (const Value* chosen = find_property(filter.props, "shader")) {
        if (const auto* text = std::get_if<PropertyText>(chosen)) {
            name = text->text;
        } else if (const auto* option = std::get_if<PropertyEnum>(chosen)) {
            name = option->text;
        }
    }
    if (name != "file") {
        return ShaderSourceRef{false, std::move(name)};
    }
    const Value* file = find_property(filter.props, "file");
    const auto* path = file == nullptr ? nullptr : std::get_if<PropertyPath>(file);
    if (path == nullptr || path->text.empty()) {
        return std::nullopt;
    }
    return ShaderSourceRef{true, path->text};
}

ResolvedShader resolve_shader_source(const ShaderSourceRef& ref) {
    if (ref.file) {
        return resolve_file(ref.name);
    }
    if (const std::optional<BuiltinShader> builtin = builtin_shader(ref.name)) {
        return {false, std::string(builtin->source)};
    }
    return {true, "no built-in shader " + ref.name};
}

bool wait_for_shader_file_reads(std::chrono::milliseconds wait) {
    ShaderFileCache& cache = file_cache();
    std::unique_lock guard(cache.lock);
    return cache.changed.wait_for(guard, wait, [&] { return cache.queue.empty() && !cache.busy; });
}

std::optional<ResolvedShader> resolve_filter_shader(const Filter& filter) {
    const std::optional<ShaderSourceRef> ref = shader_source_ref(filter);
    if (!ref) {
        return std::nullopt;
    }
    return resolve_shader_source(*ref);
}

}  // namespace tandra::render
