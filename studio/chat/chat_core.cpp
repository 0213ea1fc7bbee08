#include "chat/chat_core.h"

#include <QJsonDocument>

#include <dlfcn.h>

namespace tandra::chat {

namespace {

template <typename Function>
void find(void* handle, Function*& slot, const char* name) {
    slot = reinterpret_cast<Function*>(dlsym(handle, name));
}

ChatCoreEntries lookUp(void* handle) {
    ChatCoreEntries e;
    find(handle, e.freeString, "core_free_string");
    find(handle, e.snapshot, "core_chat_snapshot");
    find(handle, e.changes, "core_chat_changes");
    find(handle, e.send, "core_chat_send");
    find(handle, e.command, "core_chat_command");
    find(handle, e.moderate, "core_chat_moderate");
    find(handle, e.pin, "core_chat_pin");
    find(handle, e.showOnStream, "core_chat_show_on_stream");
    find(handle, e.replayAlert, "core_chat_replay_alert");
    find(handle, e.imageGeneration, "core_image_generation");
    find(handle, e.imageInfo, "core_image_info");
    find(handle, e.imageFrameIndex, "core_image_frame_index");
    find(handle, e.imageFrame, "core_image_frame");
    find(handle, e.imageFailedRecently, "core_image_failed_recently");
    find(handle, e.emoteCollections, "core_emote_collections");
    find(handle, e.serviceRequest, "core_stream_info_request");
    find(handle, e.startServiceChat, "core_start_service_chat");
    find(handle, e.emotePicker, "core_emote_picker");
    find(handle, e.emotePickerRequest, "core_emote_picker_request");
    find(handle, e.emoteImageInfo, "core_emote_image_info");
    find(handle, e.emoteImageFrame, "core_emote_image_frame");
    find(handle, e.emoteRevision, "core_emote_revision");
    find(handle, e.emoteImageFailed, "core_emote_image_failed");
    find(handle, e.chatTextRequest, "core_chat_text_request");
    if (e.chatTextRequest == nullptr) {
        find(handle, e.chatTextRequest, "core_chat_tools");
    }
    find(handle, e.twitchSignInStart, "core_twitch_sign_in_start");
    find(handle, e.twitchSignInFinish, "core_twitch_sign_in_finish");
    find(handle, e.connectTwitch, "core_twitch_connect");
    find(handle, e.connectKick, "core_kick_connect");
    find(handle, e.connectYoutube, "core_youtube_connect");
    find(handle, e.connectRumble, "core_rumble_connect");
    find(handle, e.connectOwncast, "core_owncast_connect");
    find(handle, e.twitchSignInWait, "core_twitch_sign_in_wait");
    find(handle, e.connectTwitchChat, "core_connect_twitch_chat");
    find(handle, e.twitchSignInCancel, "core_twitch_sign_in_cancel");
    find(handle, e.twitchClientReload, "core_twitch_client_reload");
    find(handle, e.raidRequest, "core_raid_request");
    find(handle, e.inject, "core_chat_inject");
    find(handle, e.sampleEvent, "core_sample_chat_event");
    if (e.sampleEvent == nullptr) {
        find(handle, e.sampleEvent, "core_chat_sample_event");
    }
    find(handle, e.imageAllowFile, "core_image_allow_file");
    return e;
}

}  // namespace

ChatCoreEntries ChatCoreEntries::fromProcess() {
    return lookUp(RTLD_DEFAULT);
}

ChatCoreEntries ChatCoreEntries::fromLibrary(void* handle) {
    return handle != nullptr ? lookUp(handle) : ChatCoreEntries();
}

QJsonObject ChatCoreEntries::readJson(char* text) const {
    const QByteArray bytes = text != nullptr ? QByteArray(text) : QByteArrayLiteral("{}");
    if (text != nullptr && freeString != nullptr) {
        freeString(text);
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? document.object() : QJsonObject();
}

QString ChatCoreEntries::takeText(char* text) const {
    if (text == nullptr) {
        return {};
    }
    const QString copy = QString::fromUtf8(text);
    if (freeString != nullptr) {
        freeString(text);
    }
    return copy;
}

QJsonObject serviceRequest(const ChatCoreEntries& core, const QString& kind,
                           const QString& argument) {
    if (core.serviceRequest == nullptr) {
        return {};
    }
    return core.readJson(
        core.serviceRequest(kind.toUtf8().constData(), argument.toUtf8().constData()));
}

}  // namespace tandra::chat
