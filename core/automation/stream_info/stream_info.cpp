#include "automation/stream_info/stream_info.h"

#include "base/file_text.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

namespace tandra {
namespace {

namespace fs = std::filesystem;

struct StreamInfoStore {
    std::mutex book_lock;  // "book": every visit of the store
    std::optional<StreamInfoBook> book;
    std::mutex folder_lock;  // "folder": taken after "book", never together with another
    std::optional<fs::path> folder;
    std::atomic<uint64_t> revision{0};
};

StreamInfoStore& stream_info_store() {
    static StreamInfoStore store;
    return store;
}

std::optional<std::string> whole_file(const fs::path& path) {
    return read_file_text(path);
}

// With "book" held: the loaded book, loading it from the folder on first use.
StreamInfoBook& loaded_book(StreamInfoStore& store) {
    if (!store.book) {
        std::optional<fs::path> folder;
        {
            std::lock_guard guard(store.folder_lock);
            folder = store.folder;
        }
        store.book = load_stream_info_book(folder);
    }
    return *store.book;
}

void say_unkept(const std::string& error) {
    std::fprintf(stderr, "tandra-stream-info: couldn't keep the stream info: %s\n", error.c_str());
}

}  // namespace

StreamInfoBook load_stream_info_book(const std::optional<fs::path>& folder) {
    StreamInfoBook book;
    book.folder = folder;
    if (!folder) {
        return book;
    }
    const std::optional<std::string> text = whole_file(*folder / stream_info_file_name);
    if (!text) {
        return book;
    }
    auto saved = read_saved_stream_info(*text);
    if (!saved) {
        return book;
    }
    book.record = std::move(saved->record);
    book.platforms = std::move(saved->platforms);
    book.follow = std::move(saved->follow);
    book.off = std::move(saved->off);
    return book;
}

std::expected<void, std::string> keep_stream_info(const StreamInfoBook& book) {
    if (!book.folder) {
        return {};
    }
    const SavedStreamInfo saved{book.record, book.platforms, book.follow, book.off};
    return save_file_atomically(*book.folder / stream_info_file_name,
                                saved_stream_info_text(saved));
}

void set_stream_info_folder(const fs::path& folder) {
    StreamInfoStore& store = stream_info_store();
    {
        std::lock_guard guard(store.folder_lock);
        store.folder = folder;
    }
    // Read with no lock held, so other visits go on while the disk is read.
    StreamInfoBook book = load_stream_info_book(folder);
    {
        std::lock_guard guard(store.book_lock);
        store.book = std::move(book);
    }
    store.revision.fetch_add(1, std::memory_order_acq_rel);
}

void keep_stream_info_record(stream_automation::StreamInfo record) {
    StreamInfoStore& store = stream_info_store();
    std::expected<void, std::string> kept;
    {
        std::lock_guard guard(store.book_lock);
        StreamInfoBook& book = loaded_book(store);
        book.record = std::move(record);
        kept = keep_stream_info(book);
    }
    // Moved after the record stands, so a reader that sees the new revision reads the new record.
    store.revision.fetch_add(1, std::memory_order_acq_rel);
    if (!kept) {
        say_unkept(kept.error());
    }
}

void keep_stream_info_off_list(std::vector<std::string> off) {
    StreamInfoStore& store = stream_info_store();
    std::expected<void, std::string> kept;
    {
        std::lock_guard guard(store.book_lock);
        StreamInfoBook& book = loaded_book(store);
        if (book.off == off) {
            return;
        }
        book.off = std::move(off);
        kept = keep_stream_info(book);
    }
    if (!kept) {
        say_unkept(kept.error());
    }
}

std::vector<std::string> stream_info_off_list() {
    StreamInfoStore& store = stream_info_store();
    std::lock_guard guard(store.book_lock);
    return loaded_book(store).off;
}

stream_automation::StreamInfo current_stream_info() {
    StreamInfoStore& store = stream_info_store();
    std::lock_guard guard(store.book_lock);
    return loaded_book(store).record;
}

uint64_t stream_info_revision() {
    return stream_info_store().revision.load(std::memory_order_acquire);
}

}  // namespace tandra
