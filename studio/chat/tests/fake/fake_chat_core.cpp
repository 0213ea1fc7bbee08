// A stand-in for the core's chat entries, for the dock's tests: each entry answers what the test
// scripted for it (a queue of one-time answers, then a standing answer), logs every request, and
// can be held so a test sees the dock stay responsive while the core takes its time.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    QList<QByteArray> queued;
    QByteArray standing;
    bool standingNull = true;
    bool held = false;
};

std::mutex lock;
std::condition_variable released;
QHash<QString, Script> scripts;
QJsonArray requests;
uint64_t generation = 0;

char* copy(const QByteArray& text) {
    char* out = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
    std::memcpy(out, text.constData(), size_t(text.size()));
    out[text.size()] = '\0';
    return out;
}

QJsonValue text(const char* value) {
    return value != nullptr ? QJsonValue(QString::fromUtf8(value)) : QJsonValue();
}

// Logs the request, waits while the entry is held (at most a minute), and gives its answer:
// the script of `scripted` (the entry's own name when null).
char* answer(const char* entry, const QJsonArray& arguments, const QString& scripted = {}) {
    std::unique_lock guard(lock);
    requests.append(QJsonObject{{"entry", QString::fromLatin1(entry)}, {"args", arguments}});
    const QString name = scripted.isEmpty() ? QString::fromLatin1(entry) : scripted;
    released.wait_for(guard, std::chrono::seconds(60), [&] { return !scripts[name].held; });
    Script& script = scripts[name];
    if (!script.queued.isEmpty()) {
        const QByteArray next = script.queued.takeFirst();
        return next.isNull() ? nullptr : copy(next);
    }
    return script.standingNull ? nullptr : copy(script.standing);
}

}  // namespace

void forgetPictures();

// ---- The test's side ----

FAKE_EXPORT void fake_chat_reset() {
    std::lock_guard guard(lock);
    scripts.clear();
    requests = QJsonArray();
    generation = 0;
    released.notify_all();
    forgetPictures();
}

// The entry's answer from now on (null: a null answer).
FAKE_EXPORT void fake_chat_answer(const char* entry, const char* json) {
    std::lock_guard guard(lock);
    Script& script = scripts[QString::fromLatin1(entry)];
    script.standingNull = json == nullptr;
    script.standing = json != nullptr ? QByteArray(json) : QByteArray();
}

// One answer before the standing one (null: a null answer).
FAKE_EXPORT void fake_chat_queue(const char* entry, const char* json) {
    std::lock_guard guard(lock);
    scripts[QString::fromLatin1(entry)].queued.append(json != nullptr ? QByteArray(json)
                                                                      : QByteArray());
}

FAKE_EXPORT void fake_chat_hold(const char* entry, int held) {
    std::lock_guard guard(lock);
    scripts[QString::fromLatin1(entry)].held = held != 0;
    released.notify_all();
}

FAKE_EXPORT void fake_chat_set_generation(uint64_t value) {
    std::lock_guard guard(lock);
    generation = value;
}

// Every request so far: [{"entry", "args"}], released with core_free_string.
FAKE_EXPORT char* fake_chat_requests() {
    std::lock_guard guard(lock);
    return copy(QJsonDocument(requests).toJson(QJsonDocument::Compact));
}

// ---- The entries the dock calls ----

FAKE_EXPORT void core_free_string(char* text) {
    std::free(text);
}

FAKE_EXPORT char* core_chat_snapshot() {
    return answer("core_chat_snapshot", {});
}

FAKE_EXPORT char* core_chat_changes(int64_t after) {
    return answer("core_chat_changes", {double(after)});
}

FAKE_EXPORT char* core_chat_send(const char* platform, const char* message, const char* reply) {
    return answer("core_chat_send", {text(platform), text(message), text(reply)});
}

FAKE_EXPORT char* core_chat_command(const char* request) {
    return answer("core_chat_command", {text(request)});
}

FAKE_EXPORT char* core_chat_moderate(const char* platform, const char* action,
                                     const char* arguments) {
    return answer("core_chat_moderate", {text(platform), text(action), text(arguments)});
}

FAKE_EXPORT char* core_chat_pin(const char* platform, const char* message) {
    return answer("core_chat_pin", {text(platform), text(message)});
}

FAKE_EXPORT char* core_chat_show_on_stream(const char* message) {
    return answer("core_chat_show_on_stream", {text(message)});
}

FAKE_EXPORT int32_t core_chat_replay_alert(int64_t eventId) {
    char* found = answer("core_chat_replay_alert", {double(eventId)});
    const bool yes = found != nullptr && std::strcmp(found, "1") == 0;
    std::free(found);
    return yes ? 1 : 0;
}

FAKE_EXPORT uint64_t core_image_generation() {
    std::lock_guard guard(lock);
    return generation;
}

FAKE_EXPORT char* core_stream_info_request(const char* kind, const char* argument) {
    return answer("core_stream_info_request", {text(kind), text(argument)});
}

FAKE_EXPORT void core_start_service_chat(const char* apiBase) {
    std::free(answer("core_start_service_chat", {text(apiBase)}));
}

FAKE_EXPORT char* core_emote_collections(const char* platform) {
    return answer("core_emote_collections", {text(platform)});
}

FAKE_EXPORT char* core_emote_picker(const char* request) {
    return answer("core_emote_picker", {text(request)});
}

FAKE_EXPORT char* core_twitch_sign_in_start(const char* accountId) {
    return answer("core_twitch_sign_in_start", {text(accountId)});
}

FAKE_EXPORT char* core_twitch_sign_in_finish(const char* accountId) {
    return answer("core_twitch_sign_in_finish", {text(accountId)});
}

FAKE_EXPORT void core_twitch_sign_in_cancel() {
    std::free(answer("core_twitch_sign_in_cancel", {}));
    // A cancelled sign-in ends the wait.
    std::lock_guard guard(lock);
    scripts[QStringLiteral("core_twitch_sign_in_finish")].held = false;
    released.notify_all();
}

FAKE_EXPORT char* core_twitch_client_reload(const char* accountId, const char* accountName) {
    return answer("core_twitch_client_reload", {text(accountId), text(accountName)});
}

// ---- A picture store: pictures of solid colours, one colour a frame ----

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    QList<uint32_t> colours;  // 0xAARRGGBB per frame
    int frameMs = 0;
    QList<uint32_t> pixels;  // a still picture's own 0xAARRGGBB pixels, row by row, when set
};

QHash<QString, Picture> pictures;
QJsonArray asked;

int frameAt(const Picture& picture, int64_t timeMs) {
    if (picture.colours.size() < 2 || picture.frameMs <= 0) {
        return 0;
    }
    const int64_t total = int64_t(picture.colours.size()) * picture.frameMs;
    const int64_t t = ((timeMs % total) + total) % total;
    return int(t / picture.frameMs);
}

}  // namespace

FAKE_EXPORT void fake_chat_picture(const char* address, int width, int height, int frameMs,
                                   const uint32_t* colours, int frames) {
    std::lock_guard guard(lock);
    Picture& picture = pictures[QString::fromUtf8(address)];
    picture.width = width;
    picture.height = height;
    picture.frameMs = frameMs;
    picture.colours.clear();
    for (int i = 0; i < frames; ++i) {
        picture.colours.append(colours[i]);
    }
    picture.pixels.clear();
}

// A still picture with pixels of its own (0xAARRGGBB, row by row).
FAKE_EXPORT void fake_chat_picture_pixels(const char* address, int width, int height, const uint32_t* pixels) {
    std::lock_guard guard(lock);
    Picture& picture = pictures[QString::fromUtf8(address)];
    picture.width = width;
    picture.height = height;
    picture.frameMs = 0;
    picture.colours = {0};
    picture.pixels.clear();
    for (int i = 0; i < width * height; ++i) {
        picture.pixels.append(pixels[i]);
    }
}

// The addresses asked for with a load, as a JSON array.
FAKE_EXPORT char* fake_chat_loads() {
    std::lock_guard guard(lock);
    return copy(QJsonDocument(asked).toJson(QJsonDocument::Compact));
}

FAKE_EXPORT int32_t core_image_info(const char* address, int32_t* width, int32_t* height,
                                    int32_t* animated) {
    std::lock_guard guard(lock);
    const auto found = pictures.constFind(QString::fromUtf8(address));
    if (found == pictures.constEnd()) {
        asked.append(QString::fromUtf8(address));
        return 0;
    }
    *width = found->width;
    *height = found->height;
    *animated = found->colours.size() > 1 ? 1 : 0;
    return 1;
}

// The entries below call each other through these, never through the exported names: the
// process may hold the real core too, whose entries of the same names would answer instead.
namespace {

int32_t pictureFrameIndex(const char* address, int32_t fetch, int64_t timeMs, int32_t* width,
                          int32_t* height, int32_t* frame, int32_t* animated);
int32_t pictureFrame(const char* address, int64_t timeMs, uint8_t* buffer, uint64_t size);

}  // namespace

FAKE_EXPORT int32_t core_image_frame_index(const char* address, int32_t fetch, int64_t timeMs,
                                           int32_t* width, int32_t* height, int32_t* frame,
                                           int32_t* animated) {
    return pictureFrameIndex(address, fetch, timeMs, width, height, frame, animated);
}

FAKE_EXPORT int32_t core_image_frame(const char* address, int64_t timeMs, uint8_t* buffer,
                                     uint64_t size) {
    return pictureFrame(address, timeMs, buffer, size);
}

namespace {

int32_t pictureFrameIndex(const char* address, int32_t fetch, int64_t timeMs, int32_t* width,
                          int32_t* height, int32_t* frame, int32_t* animated) {
    std::lock_guard guard(lock);
    const auto found = pictures.constFind(QString::fromUtf8(address));
    if (found == pictures.constEnd()) {
        if (fetch != 0) {
            asked.append(QString::fromUtf8(address));
        }
        return 0;
    }
    *width = found->width;
    *height = found->height;
    *frame = frameAt(*found, timeMs);
    *animated = found->colours.size() > 1 && found->frameMs > 0 ? 1 : 0;
    return 1;
}

int32_t pictureFrame(const char* address, int64_t timeMs, uint8_t* buffer, uint64_t size) {
    std::lock_guard guard(lock);
    const auto found = pictures.constFind(QString::fromUtf8(address));
    if (found == pictures.constEnd() || size < uint64_t(found->width) * found->height * 4) {
        return 0;
    }
    const uint32_t flat = found->colours.value(frameAt(*found, timeMs));
    for (int i = 0; i < found->width * found->height; ++i) {
        const uint32_t colour = found->pixels.isEmpty() ? flat : found->pixels.at(i);
        buffer[i * 4 + 0] = uint8_t(colour >> 16);
        buffer[i * 4 + 1] = uint8_t(colour >> 8);
        buffer[i * 4 + 2] = uint8_t(colour);
        buffer[i * 4 + 3] = uint8_t(colour >> 24);
    }
    return 1;
}

}  // namespace

void forgetPictures() {
    pictures.clear();
    asked = QJsonArray();
}

// Scripted "1" for the addresses whose load failed; anything else answers 0.
FAKE_EXPORT int32_t core_emote_image_failed(const char* url) {
    char* found = answer("core_emote_image_failed", {text(url)});
    const bool failed = found != nullptr && std::strcmp(found, "1") == 0;
    std::free(found);
    return failed ? 1 : 0;
}

FAKE_EXPORT char* core_chat_text_request(const char* request) {
    return answer("core_chat_text_request", {text(request)});
}

FAKE_EXPORT char* core_emote_picker_request(const char* request) {
    return answer("core_emote_picker_request", {text(request)});
}

FAKE_EXPORT uint64_t core_emote_revision() {
    std::lock_guard guard(lock);
    return generation;
}

FAKE_EXPORT int32_t core_emote_image_info(const char* url, int32_t load, int64_t timeMs,
                                          int32_t* width, int32_t* height, int32_t* frame,
                                          int32_t* animated) {
    int32_t w = 0;
    int32_t h = 0;
    int32_t f = 0;
    int32_t a = 0;
    const int32_t found = pictureFrameIndex(url, load, timeMs, &w, &h, &f, &a);
    if (found != 0) {
        if (width != nullptr) *width = w;
        if (height != nullptr) *height = h;
        if (frame != nullptr) *frame = f;
        if (animated != nullptr) *animated = a;
    }
    return found;
}

FAKE_EXPORT int32_t core_emote_image_frame(const char* url, int64_t timeMs, uint8_t* buffer,
                                           uint64_t size) {
    return pictureFrame(url, timeMs, buffer, size);
}

FAKE_EXPORT char* core_twitch_connect(const char* id, const char* settings) {
    return answer("core_twitch_connect", {text(id), text(settings)});
}

FAKE_EXPORT char* core_kick_connect(const char* id, const char* settings) {
    return answer("core_kick_connect", {text(id), text(settings)});
}

FAKE_EXPORT char* core_owncast_connect(const char* id, const char* web, const char* settings) {
    return answer("core_owncast_connect", {text(id), text(web), text(settings)});
}

// The raid control: each operation answers its own script, "core_raid_request:<op>".
FAKE_EXPORT char* core_raid_request(const char* op, const char* request) {
    const QString name = QStringLiteral("core_raid_request:") + QString::fromUtf8(op ? op : "");
    return answer("core_raid_request", {text(op), text(request)}, name);
}
