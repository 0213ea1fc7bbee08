#pragma once
// The renderer's cache of input overlay layouts, one entry per layout path. A path is looked at
// on disk at most once a whole second, read again only when its modification time changed, and a
// failure is kept like a success, so a missing or broken layout costs one message and no
// re-reading on every frame. The layout itself is parsed by the caller's reader; the cache keeps
// it shared, never copied.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tandra::render {

// The file's modification time in nanoseconds since 1970, or none when it cannot be read.
std::optional<int64_t> file_modified_ns(const std::string& path);

// A layout file's text: opened without blocking, regular files only, at most 1 MiB. A missing
// file gives "Preset not found: " and its path, any other failure "Can't read ", the path, ": "
// and why.
std::expected<std::string, std::string> read_overlay_layout_text(const std::string& path);

template <typename Layout>
using OverlayLayoutResult = std::expected<std::shared_ptr<const Layout>, std::string>;

template <typename Layout>
class OverlayLayoutCache {
  public:
    using Reader = std::function<OverlayLayoutResult<Layout>(const std::string& path)>;
    using ModifiedTime = std::function<std::optional<int64_t>(const std::string& path)>;

    explicit OverlayLayoutCache(Reader read, ModifiedTime modified = file_modified_ns)
        : read_(std::move(read)), modified_(std::move(modified)) {}

    // `now_ms` is the monotonic clock; a clock reading earlier than the last look counts as
    // less than a second later.
    OverlayLayoutResult<Layout> load(const std::string& path, int64_t now_ms) {
        if (auto kept = entries_.find(path); kept != entries_.end()) {
            Entry& entry = kept->second;
            if (now_ms < entry.looked_ms || now_ms - entry.looked_ms < 1000) {
                return entry.result;
            }
            const std::optional<int64_t> modified = modified_(path);
            if (modified == entry.modified_ns) {
                entry.looked_ms = now_ms;
                return entry.result;
            }
        }
        const std::optional<int64_t> modified = modified_(path);
        Entry fresh{read_(path), now_ms, modified};
        auto [at, added] = entries_.insert_or_assign(path, std::move(fresh));
        return at->second.result;
    }

    // Forgets every path not in `paths` (the layouts no overlay source of the model names).
    void retain(const std::set<std::string, std::less<>>& paths) {
        std::erase_if(entries_, [&](const auto& entry) { return !paths.contains(entry.first); });
    }

    bool holds(const std::string& path) const { return entries_.contains(path); }

  private:
    struct Entry {
        OverlayLayoutResult<Layout> result;
        int64_t looked_ms = 0;
        std::optional<int64_t> modified_ns;
    };
    Reader read_;
    ModifiedTime modified_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace tandra::render
