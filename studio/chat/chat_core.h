#pragma once
// The core's chat entries the dock calls, looked up by name: in the running process (the core the
// studio links) or in a library a test loads. A core that lacks the chat reads as unavailable and
// the dock says so instead of calling anything.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace tandra::chat {

struct ChatCoreEntries {
    void (*freeString)(char*) = nullptr;
    char* (*snapshot)() = nullptr;
    char* (*changes)(int64_t after) = nullptr;
    char* (*send)(const char* platform, const char* text, const char* reply) = nullptr;
    char* (*command)(const char* request) = nullptr;
    char* (*moderate)(const char* platform, const char* action, const char* arguments) = nullptr;
    char* (*pin)(const char* platform, const char* message) = nullptr;
    char* (*showOnStream)(const char* message) = nullptr;
    int32_t (*replayAlert)(int64_t eventId) = nullptr;
    uint64_t (*imageGeneration)() = nullptr;
    int32_t (*imageInfo)(const char* address, int32_t* width, int32_t* height,
                         int32_t* animated) = nullptr;
    int32_t (*imageFrameIndex)(const char* address, int32_t fetch, int64_t timeMs, int32_t* width,
                               int32_t* height, int32_t* frame, int32_t* animated) = nullptr;
    int32_t (*imageFrame)(const char* address, int64_t timeMs, uint8_t* buffer,
                          uint64_t size) = nullptr;
    int32_t (*imageFailedRecently)(const char* address) = nullptr;
    char* (*emoteCollections)(const char* platform) = nullptr;
    char* (*serviceRequest)(const char* kind, const char* argument) = nullptr;
    void (*startServiceChat)(const char* apiBase) = nullptr;
    char* (*emotePicker)(const char* request) = nullptr;
    char* (*emotePickerRequest)(const char* request) = nullptr;
    int32_t (*emoteImageInfo)(const char* url, int32_t load, int64_t timeMs, int32_t* width,
                              int32_t* height, int32_t* frame, int32_t* animated) = nullptr;
    int32_t (*emoteImageFrame)(const char* url, int64_t timeMs, uint8_t* buffer,
                               uint64_t size) = nullptr;
    uint64_t (*emoteRevision)() = nullptr;
    // 1 when the picture's last load failed lately (it is not tried again for a while).
    int32_t (*emoteImageFailed)(const char* url) = nullptr;
    // The chat's text tools ({"op": "reach", ...}: which platforms show an emote).
    char* (*chatTextRequest)(const char* request) = nullptr;
    char* (*twitchSignInStart)(const char* accountId) = nullptr;
    char* (*twitchSignInFinish)(const char* accountId) = nullptr;
    // A saved destination's platform chat: (destination id, its settings as JSON text).
    char* (*connectTwitch)(const char* id, const char* settings) = nullptr;
    char* (*connectKick)(const char* id, const char* settings) = nullptr;
    char* (*connectYoutube)(const char* id, const char* settings) = nullptr;
    char* (*connectRumble)(const char* id, const char* settings) = nullptr;
    char* (*connectOwncast)(const char* id, const char* web, const char* settings) = nullptr;
    char* (*twitchSignInWait)(const char* accountId) = nullptr;
    char* (*connectTwitchChat)(const char* accountId, const char* accountName) = nullptr;
    void (*twitchSignInCancel)() = nullptr;
    char* (*twitchClientReload)(const char* accountId, const char* accountName) = nullptr;
    // The raid control: (operation, request JSON) -> answer JSON.
    char* (*raidRequest)(const char* op, const char* request) = nullptr;
    // Lines of chat events and records handed to the chat as if a service had sent them (the
    // self-checks feed the dock with them); how many took effect.
    int64_t (*inject)(const char* lines) = nullptr;
    // One of the core's sample chat events of a kind (null: "message") as JSON.
    char* (*sampleEvent)(const char* kind, uint32_t index) = nullptr;
    // Lets the picture store read a "file://" address.
    void (*imageAllowFile)(const char* address) = nullptr;

    // The dock can show the chat at all: it can read the bus and its changes.
    bool available() const { return freeString && snapshot && changes; }

    // The entries the studio's own core exports.
    static ChatCoreEntries fromProcess();
    // The entries of a library opened with dlopen.
    static ChatCoreEntries fromLibrary(void* handle);

    // The core's answer as a JSON object (an empty one for null or text that is not an object);
    // the text goes back to the core.
    QJsonObject readJson(char* text) const;
    // The core's answer as text (empty for null); the text goes back to the core.
    QString takeText(char* text) const;
};

// A blocking request of the streaming service (only ever inside a background job): the answer
// as an object, {} when the core has no such entry or answered null.
QJsonObject serviceRequest(const ChatCoreEntries& core, const QString& kind,
                           const QString& argument);

}  // namespace tandra::chat
