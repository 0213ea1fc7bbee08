#include "automation/stream_info/stream_info.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "automation/stream_info/stream_info_keys.h"
#include "base/file_text.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

struct StreamInfoStore {
    std::mutex book_lock;  // "book": every visit of the store
    std::optional<StreamInfoBook> book;
    std::mutex folder_lock;  // "folder": taken after "book", never with "collection"
    std::optional<fs::path> folder;
    std::mutex collection_lock;  // "collection": taken after "book", never with "folder"
    std::optional<std::string> collection;
    std::mutex announcer_lock;  // held only to copy the announcer
    std::shared_ptr<const StreamInfoAnnouncer> announcer;
    std::atomic<uint64_t> revision{0};
};

StreamInfoStore& stream_info_store() {
    static StreamInfoStore store;
    return store;
}

std::optional<std::string> store_collection(StreamInfoStore& store) {
    std::lock_guard guard(store.collection_lock);
    return store.collection;
}

// With "book" held: the loaded book, loading it from the folder on first use.
StreamInfoBook& loaded_book(StreamInfoStore& store) {
    if (!store.book) {
        std::optional<fs::path> folder;
        {
            std::lock_guard guard(store.folder_lock);
            folder = store.folder;
        }
        StreamInfoBook book = load_stream_info_book(folder);
        set_book_collection(book, store_collection(store));
        store.book = std::move(book);
    }
    return *store.book;
}

std::shared_ptr<const StreamInfoAnnouncer> current_announcer(StreamInfoStore& store) {
    std::lock_guard guard(store.announcer_lock);
    return store.announcer;
}

// After "book" is released: the category when it changed or the engine heard another one
// last (`ask_first` false: announce it without asking), then the title.
void announce(StreamInfoStore& store, bool category_changed, const std::optional<std::string>& category,
              const std::string& title) {
    const auto announcer = current_announcer(store);
    if (!announcer) {
        return;
    }
    if (!category_changed && announcer->last_announced_category) {
        category_changed = announcer->last_announced_category() != category;
    }
    if (category_changed && announcer->announce_category_change) {
        announcer->announce_category_change(category);
    }
    if (announcer->announce_title_change) {
        announcer->announce_title_change(title);
    }
}

// A file that is there but can't be read is moved aside; false when it is missing or unreadable.
template <typename Read>
auto read_or_move_aside(const fs::path& path, Read read) -> decltype(read(std::string_view{})) {
    const std::optional<std::string> text = read_file_text(path);
    if (!text) {
        return std::unexpected(std::string("missing"));
    }
    auto value = read(*text);
    if (!value) {
        fs::path aside = path;
        aside += ".unreadable";
        std::error_code error;
        fs::rename(path, aside, error);
    }
    return value;
}

void say_unkept(const char* what, const std::string& error) {
    std::fprintf(stderr, "tandra-stream-info: couldn't keep the %s: %s\n", what, error.c_str());
}

}  // namespace

StreamInfoBook load_stream_info_book(const std::optional<fs::path>& folder) {
    StreamInfoBook book;
    book.folder = folder;
    if (!folder) {
        return book;
    }
    if (auto saved = read_or_move_aside(*folder / stream_info_file_name, read_saved_stream_info)) {
        book.record = std::move(saved->record);
        book.platforms = std::move(saved->platforms);
        book.follow = std::move(saved->follow);
        book.off = std::move(saved->off);
    }
    if (auto categories = read_or_move_aside(*folder / stream_info_categories_file_name,
                                             read_remembered_categories)) {
        book.categories = std::move(*categories);
    }
    return book;
}

Kept keep_stream_info(const StreamInfoBook& book) {
    if (!book.folder) {
        return {};
    }
    const SavedStreamInfo saved{book.record, book.platforms, book.follow, book.off};
    auto kept = save_file_atomically(*book.folder / stream_info_file_name,
                                     saved_stream_info_text(saved));
    if (!kept) {
        say_unkept("stream info", kept.error());
    }
    return kept;
}

Kept keep_category_choices(const StreamInfoBook& book) {
    if (!book.folder) {
        return {};
    }
    auto kept = save_file_atomically(*book.folder / stream_info_categories_file_name,
                                     remembered_categories_text(book.categories));
    if (!kept) {
        say_unkept("category choices", kept.error());
    }
    return kept;
}

void set_book_collection(StreamInfoBook& book, std::optional<std::string> collection) {
    if (collection && collection->empty()) {
        collection.reset();
    }
    book.collection = std::move(collection);
}

std::string collection_key(const StreamInfoBook& book) {
    return book.collection.value_or(std::string());
}

void replace_record(StreamInfoBook& book, stream_automation::StreamInfo record) {
    book.record = std::move(record);
    book.disagreement = false;
    keep_stream_info(book);
}

Kept replace_off_list(StreamInfoBook& book, std::vector<std::string> off) {
    if (book.off == off) {
        return {};
    }
    book.off = std::move(off);
    return keep_stream_info(book);
}

void set_stream_info_announcer(StreamInfoAnnouncer announcer) {
    StreamInfoStore& store = stream_info_store();
    auto shared = std::make_shared<const StreamInfoAnnouncer>(std::move(announcer));
    std::lock_guard guard(store.announcer_lock);
    store.announcer = std::move(shared);
}

void visit_stream_info_book(const std::function<void(StreamInfoBook&)>& operation) {
    StreamInfoStore& store = stream_info_store();
    std::optional<std::string> before;
    std::optional<std::string> after;
    std::string title;
    bool record_changed = false;
    {
        std::lock_guard guard(store.book_lock);
        StreamInfoBook& book = loaded_book(store);
        const stream_automation::StreamInfo was = book.record;
        before = category_key(book.record.category);
        operation(book);
        after = category_key(book.record.category);
        title = book.record.title;
        record_changed = book.record != was;
    }
    if (record_changed) {
        // Moved after the record stands, so a reader that sees the new revision reads it.
        store.revision.fetch_add(1, std::memory_order_acq_rel);
    }
    announce(store, before != after, after, title);
}

void set_stream_info_folder(const fs::path& folder) {
    StreamInfoStore& store = stream_info_store();
    {
        std::lock_guard guard(store.folder_lock);
        store.folder = folder;
    }
    // Read with no lock held, so other visits go on while the disk is read.
    StreamInfoBook book = load_stream_info_book(folder);
    set_book_collection(book, store_collection(store));
    const std::optional<std::string> category = category_key(book.record.category);
    const std::string title = book.record.title;
    {
        std::lock_guard guard(store.book_lock);
        store.book = std::move(book);
    }
    store.revision.fetch_add(1, std::memory_order_acq_rel);
    announce(store, true, category, title);
}

void set_stream_info_collection(std::optional<std::string> collection) {
    StreamInfoStore& store = stream_info_store();
    {
        std::lock_guard guard(store.collection_lock);
        store.collection = collection;
    }
    std::lock_guard guard(store.book_lock);
    if (store.book) {
        set_book_collection(*store.book, std::move(collection));
    }
}

void keep_stream_info_record(stream_automation::StreamInfo record) {
    visit_store([&](StreamInfoBook& book) { replace_record(book, std::move(record)); });
}

Kept keep_stream_info_off_list(std::vector<std::string> off) {
    return visit_store([&](StreamInfoBook& book) { return replace_off_list(book, std::move(off)); });
}

std::vector<std::string> stream_info_off_list() {
    return visit_store([](StreamInfoBook& book) { return book.off; });
}

stream_automation::StreamInfo current_stream_info() {
    return visit_store([](StreamInfoBook& book) { return book.record; });
}

uint64_t stream_info_revision() {
    return stream_info_store().revision.load(std::memory_order_acquire);
}

}  // namespace tandra
