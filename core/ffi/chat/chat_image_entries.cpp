// The chat picture store's entries: the dock, the emote picker and the raid dialog read decoded
// pictures from here and never download anything themselves.

#include <cstring>
#include <memory>
#include <mutex>

#include "chat/chat_services.h"
#include "chat/image_workers.h"
#include "ffi/c_text_argument.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/entry_guard.h"
#include "render/generated/chat_overlay/live/local_chat_pictures.h"

using namespace tandra;

namespace {

// The store, with its loaders given once: the front end's first question about a picture may
// come before any chat overlay is drawn (which gives the same loaders).
chat::ChatImageStore& front_end_pictures() {
    static std::once_flag loaders_given;
    chat::ChatImageStore& images = chat::process_chat_services().images;
    std::call_once(loaders_given, [&] {
        images.use_loaders({chat::worker_loader(chat_overlay::read_web_chat_picture, 4),
                            chat::worker_loader(chat_overlay::read_local_chat_picture, 2)});
    });
    return images;
}

// The decoded picture of a C address: asked of its loader when `load` is set and it is not
// here, else only looked at. Null for a null or non-UTF-8 address.
std::shared_ptr<const chat::ChatImage> picture_of(const char* address, bool load) {
    if (bad_c_text(address)) {
        return nullptr;
    }
    chat::ChatImageStore& images = front_end_pictures();
    const std::string_view key = c_text_argument(address);
    return load ? images.get(key) : images.peek(key);
}

bool animated(const chat::ChatImage& image) {
    return image.frames.size() >= 2 && image.total_ms > 0;
}

void put(int32_t* out, int64_t value) {
    if (out != nullptr) {
        *out = static_cast<int32_t>(value);
    }
}

int32_t describe(const std::shared_ptr<const chat::ChatImage>& image, int64_t time_ms,
                 int32_t* width, int32_t* height, int32_t* frame, int32_t* moving) {
    if (!image) {
        return 0;
    }
    put(width, image->width);
    put(height, image->height);
    put(frame, static_cast<int64_t>(chat::chat_image_frame_at(*image, time_ms)));
    put(moving, animated(*image) ? 1 : 0);
    return 1;
}

int32_t copy_frame(const std::shared_ptr<const chat::ChatImage>& image, int64_t time_ms,
                   uint8_t* buffer, uint64_t size) {
    if (!image || buffer == nullptr) {
        return 0;
    }
    const std::vector<uint8_t>& pixels =
        image->frames[chat::chat_image_frame_at(*image, time_ms)].pixels;
    if (size < pixels.size()) {
        return 0;
    }
    std::memcpy(buffer, pixels.data(), pixels.size());
    return 1;
}

bool failed_recently(const char* address) {
    return !bad_c_text(address) &&
           chat::process_chat_services().images.recently_failed(c_text_argument(address));
}

}  // namespace

extern "C" {

uint64_t core_image_generation(void) {
    return guarded_entry("core_image_generation",
                         [] { return chat::process_chat_services().generation.load(); });
}

uint64_t core_emote_revision(void) {
    return core_image_generation();
}

int32_t core_image_info(const char* address, int32_t* width, int32_t* height,
                        int32_t* animated) {
    return guarded_entry("core_image_info", [&] {
        return describe(picture_of(address, true), 0, width, height, nullptr, animated);
    });
}

int32_t core_image_frame_index(const char* address, int32_t fetch, int64_t time_ms,
                               int32_t* width, int32_t* height, int32_t* frame,
                               int32_t* animated) {
    return guarded_entry("core_image_frame_index", [&] {
        return describe(picture_of(address, fetch != 0), time_ms, width, height, frame, animated);
    });
}

int32_t core_image_frame(const char* address, int64_t time_ms, uint8_t* buffer, uint64_t size) {
    return guarded_entry("core_image_frame", [&] {
        return copy_frame(picture_of(address, false), time_ms, buffer, size);
    });
}

int32_t core_emote_image_info(const char* url, int32_t load, int64_t time_ms, int32_t* width,
                              int32_t* height, int32_t* frame, int32_t* animated) {
    return guarded_entry("core_emote_image_info", [&] {
        return describe(picture_of(url, load != 0), time_ms, width, height, frame, animated);
    });
}

int32_t core_emote_image_frame(const char* url, int64_t time_ms, uint8_t* buffer,
                               uint64_t size) {
    return guarded_entry("core_emote_image_frame", [&] {
        return copy_frame(picture_of(url, true), time_ms, buffer, size);
    });
}

int32_t core_image_failed_recently(const char* address) {
    return guarded_entry("core_image_failed_recently",
                         [&]() -> int32_t { return failed_recently(address) ? 1 : 0; });
}

int32_t core_emote_image_failed(const char* url) {
    return guarded_entry("core_emote_image_failed",
                         [&]() -> int32_t { return failed_recently(url) ? 1 : 0; });
}

void core_image_allow_file(const char* address) {
    guarded_entry("core_image_allow_file", [&] {
        if (!bad_c_text(address)) {
            chat::process_chat_services().images.allow_local(c_text_argument(address));
        }
    });
}

}  // extern "C"
