#include "words/word_reader.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace tandra::words {

// The engine's C interface, bound by name from its shared library.
struct TessApi;
struct TessMonitor;
using CancelFunc = bool (*)(void* context, int words);

struct Tesseract {
    TessApi* (*create)() = nullptr;
    void (*destroy)(TessApi*) = nullptr;
    int (*init)(TessApi*, const char* datapath, const char* language) = nullptr;
    void (*end)(TessApi*) = nullptr;
    void (*set_page_seg_mode)(TessApi*, int mode) = nullptr;
    void (*set_image)(TessApi*, const unsigned char* data, int width, int height,
                      int bytes_per_pixel, int bytes_per_line) = nullptr;
    void (*set_source_resolution)(TessApi*, int ppi) = nullptr;
    int (*recognize)(TessApi*, TessMonitor*) = nullptr;
    char* (*utf8_text)(TessApi*) = nullptr;
    void (*delete_text)(const char*) = nullptr;
    TessMonitor* (*monitor_create)() = nullptr;
    void (*monitor_delete)(TessMonitor*) = nullptr;
    void (*monitor_set_cancel)(TessMonitor*, CancelFunc) = nullptr;
    void (*monitor_set_cancel_this)(TessMonitor*, void*) = nullptr;
    void (*monitor_set_deadline)(TessMonitor*, int ms) = nullptr;
};

namespace {

// A block of text of one size: the crops detectors watch are a line or a few.
constexpr int single_block = 6;

template <typename F>
bool bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

// Tesseract reads with an OpenMP team as wide as the machine; beside the renderer and the
// encoders those threads spin for processors the show needs, and a loaded machine makes a reading
// of a fraction of a second take past its deadline. The one worker reads alone, unless the user
// set a limit of their own. OpenMP reads this when Tesseract loads it. Set as the program starts,
// while it is one thread: setenv beside another thread's getenv can crash (the old environment
// array is freed under the reader).
[[maybe_unused]] const bool omp_limit_set = [] {
    setenv("OMP_THREAD_LIMIT", "1", 0);
    return true;
}();

// Loaded once per process and kept: readers come and go with the detectors' worker.
const Tesseract* tesseract() {
    static const Tesseract* loaded = [] () -> const Tesseract* {
        void* library = dlopen("libtesseract.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return nullptr;
        }
        static Tesseract api;
        const bool all =
            bind(library, "TessBaseAPICreate", api.create) &&
            bind(library, "TessBaseAPIDelete", api.destroy) &&
            bind(library, "TessBaseAPIInit3", api.init) &&
            bind(library, "TessBaseAPIEnd", api.end) &&
            bind(library, "TessBaseAPISetPageSegMode", api.set_page_seg_mode) &&
            bind(library, "TessBaseAPISetImage", api.set_image) &&
            bind(library, "TessBaseAPISetSourceResolution", api.set_source_resolution) &&
            bind(library, "TessBaseAPIRecognize", api.recognize) &&
            bind(library, "TessBaseAPIGetUTF8Text", api.utf8_text) &&
            bind(library, "TessDeleteText", api.delete_text) &&
            bind(library, "TessMonitorCreate", api.monitor_create) &&
            bind(library, "TessMonitorDelete", api.monitor_delete) &&
            bind(library, "TessMonitorSetCancelFunc", api.monitor_set_cancel) &&
            bind(library, "TessMonitorSetCancelThis", api.monitor_set_cancel_this) &&
            bind(library, "TessMonitorSetDeadlineMSecs", api.monitor_set_deadline);
        return all ? &api : nullptr;
    }();
    return loaded;
}

bool stop_requested(void* context, int) {
    const auto* stop = static_cast<const std::atomic<bool>*>(context);
    return stop && stop->load(std::memory_order_relaxed);
}

WordsError other(std::string text) {
    return {WordsErrorKind::other, std::move(text)};
}

// Tesseract ends lines with "\n", paragraphs with a blank line and pages with a form feed.
std::string joined_lines(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && std::string_view(" \t\r\f\v").find(line.back()) != std::string_view::npos) {
            line.remove_suffix(1);
        }
        while (!line.empty() && std::string_view(" \t\r\f\v").find(line.front()) != std::string_view::npos) {
            line.remove_prefix(1);
        }
        if (!line.empty()) {
            if (!out.empty()) {
                out += '\n';
            }
            out += line;
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

struct WordReader::Engine {
    const Tesseract* api = nullptr;
    TessApi* handle = nullptr;

    ~Engine() {
        if (handle) {
            api->end(handle);
            api->destroy(handle);
        }
    }
};

WordReader::WordReader(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
WordReader::WordReader(WordReader&&) noexcept = default;
WordReader& WordReader::operator=(WordReader&&) noexcept = default;
WordReader::~WordReader() = default;

std::string WordsError::display() const {
    switch (kind) {
        case WordsErrorKind::needs_tesseract:
            return "reading words on screen needs Tesseract on Linux (install the tesseract-ocr "
                   "package)";
        case WordsErrorKind::no_language:
            return "no OCR language is installed (add one in the system's language settings)";
        case WordsErrorKind::other:
            break;
    }
    return "couldn't read the words: " + text;
}

std::expected<WordReader, WordsError> make_word_reader() {
    const Tesseract* api = tesseract();
    if (!api) {
        return std::unexpected(WordsError{WordsErrorKind::needs_tesseract, {}});
    }
    auto engine = std::make_unique<WordReader::Engine>();
    engine->api = api;
    engine->handle = api->create();
    if (!engine->handle) {
        return std::unexpected(other("the Tesseract engine could not be made"));
    }
    // English is the model the studio installs; the data folder is Tesseract's own unless
    // TESSDATA_PREFIX names another.
    if (api->init(engine->handle, nullptr, "eng") != 0) {
        return std::unexpected(WordsError{WordsErrorKind::no_language, {}});
    }
    api->set_page_seg_mode(engine->handle, single_block);
    return WordReader(std::move(engine));
}

int32_t words_engine_code() {
    constexpr int32_t tesseract_engine = 2;
    constexpr int32_t no_engine = 0;
    return make_word_reader().has_value() ? tesseract_engine : no_engine;
}

void warm_up_word_reader(WordReader& reader) {
    const WordPicture white{std::vector<uint8_t>(64 * 32 * 4, 0xff), 64, 32};
    (void)read_words(reader, white);
}

std::expected<std::string, WordsError> read_words(WordReader& reader, const WordPicture& picture,
                                                  const ReadLimits& limits) {
    WordReader::Engine& engine = reader.engine();
    const Tesseract& api = *engine.api;
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() < size_t{picture.width} * picture.height * 4 ||
        picture.width > max_word_picture_side() || picture.height > max_word_picture_side()) {
        return std::unexpected(other("the picture is not one the reader takes"));
    }
    // The engine takes red first; the picture holds blue first.
    std::vector<uint8_t> rgba(picture.pixels.begin(),
                              picture.pixels.begin() + size_t{picture.width} * picture.height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    api.set_image(engine.handle, rgba.data(), static_cast<int>(picture.width),
                  static_cast<int>(picture.height), 4, static_cast<int>(picture.width * 4));
    api.set_source_resolution(engine.handle, 300);

    TessMonitor* monitor = api.monitor_create();
    if (!monitor) {
        return std::unexpected(other("the Tesseract engine could not watch the reading"));
    }
    api.monitor_set_deadline(monitor, static_cast<int>(limits.deadline_ms));
    api.monitor_set_cancel(monitor, &stop_requested);
    api.monitor_set_cancel_this(monitor, const_cast<std::atomic<bool>*>(limits.stop));
    const auto started = std::chrono::steady_clock::now();
    const int recognized = api.recognize(engine.handle, monitor);
    api.monitor_delete(monitor);
    if (limits.stop && limits.stop->load()) {
        return std::unexpected(other("the reading was stopped"));
    }
    if (std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(limits.deadline_ms)) {
        return std::unexpected(
            other("the reading took longer than " + std::to_string(limits.deadline_ms) + " ms"));
    }
    if (recognized != 0) {
        return std::unexpected(other("Tesseract could not recognise the picture"));
    }
    char* text = api.utf8_text(engine.handle);
    if (!text) {
        return std::string();
    }
    std::string lines = joined_lines(text);
    api.delete_text(text);
    return lines;
}

uint32_t max_word_picture_side() {
    return 2600;
}

}  // namespace tandra::words
