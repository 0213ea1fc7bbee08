#pragma once
// The tests' handle on the stand-in chat core: opened from its own file, so the dock's entries
// and the test's script reach the same library.

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <dlfcn.h>
#include <stdexcept>

#include "chat/chat_core.h"

namespace tandra::chat::testing {

class FakeChatCore {
  public:
    FakeChatCore() {
        // Never unmapped: a dock's background request may still be inside an entry when its
        // test ends, and it must find the library's code there (reset, it answers nothing).
        handle_ = dlopen(TANDRA_FAKE_CHAT_CORE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle_ == nullptr) {
            throw std::runtime_error(dlerror());
        }
        reset_ = reinterpret_cast<void (*)()>(dlsym(handle_, "fake_chat_reset"));
        answer_ = reinterpret_cast<void (*)(const char*, const char*)>(
            dlsym(handle_, "fake_chat_answer"));
        queue_ = reinterpret_cast<void (*)(const char*, const char*)>(
            dlsym(handle_, "fake_chat_queue"));
        hold_ = reinterpret_cast<void (*)(const char*, int)>(dlsym(handle_, "fake_chat_hold"));
        generation_ = reinterpret_cast<void (*)(uint64_t)>(
            dlsym(handle_, "fake_chat_set_generation"));
        requests_ = reinterpret_cast<char* (*)()>(dlsym(handle_, "fake_chat_requests"));
        reset_();
    }
    ~FakeChatCore() {
        reset_();
        dlclose(handle_);
    }

    ChatCoreEntries entries() const { return ChatCoreEntries::fromLibrary(handle_); }
    void answer(const char* entry, const QByteArray& json) { answer_(entry, json.constData()); }
    void answerNull(const char* entry) { answer_(entry, nullptr); }
    // A picture in the store: one colour (0xAARRGGBB) a frame, each shown frameMs.
    void picture(const char* address, int width, int height, QList<uint32_t> colours,
                 int frameMs = 0) {
        auto* add = reinterpret_cast<void (*)(const char*, int, int, int, const uint32_t*, int)>(
            dlsym(handle_, "fake_chat_picture"));
        add(address, width, height, frameMs, colours.constData(), int(colours.size()));
    }
    // A still picture in the store with pixels of its own.
    void picture(const char* address, const QImage& image) {
        auto* add = reinterpret_cast<void (*)(const char*, int, int, const uint32_t*)>(
            dlsym(handle_, "fake_chat_picture_pixels"));
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QList<uint32_t> pixels;
        for (int y = 0; y < argb.height(); ++y) {
            for (int x = 0; x < argb.width(); ++x) {
                pixels.append(argb.pixel(x, y));
            }
        }
        add(address, argb.width(), argb.height(), pixels.constData());
    }
    // The picture addresses asked for with a load, oldest first.
    QStringList loads() const {
        auto* loads = reinterpret_cast<char* (*)()>(dlsym(handle_, "fake_chat_loads"));
        QStringList list;
        for (const QJsonValue& one : QJsonDocument::fromJson(entries().takeText(loads()).toUtf8()).array()) {
            list.append(one.toString());
        }
        return list;
    }
    // Forgets every script and the request log.
    void reset() { reset_(); }
    void queue(const char* entry, const QByteArray& json) { queue_(entry, json.constData()); }
    void hold(const char* entry, bool held) { hold_(entry, held ? 1 : 0); }
    void setGeneration(uint64_t value) { generation_(value); }

    // The arguments of every request made of that entry, oldest first.
    QList<QJsonArray> requestsOf(const QString& entry) const {
        const QJsonArray all =
            QJsonDocument::fromJson(entries().takeText(requests_()).toUtf8()).array();
        QList<QJsonArray> found;
        for (const QJsonValue& request : all) {
            if (request[QStringLiteral("entry")].toString() == entry) {
                found.append(request[QStringLiteral("args")].toArray());
            }
        }
        return found;
    }

  private:
    void* handle_ = nullptr;
    void (*reset_)() = nullptr;
    void (*answer_)(const char*, const char*) = nullptr;
    void (*queue_)(const char*, const char*) = nullptr;
    void (*hold_)(const char*, int) = nullptr;
    void (*generation_)(uint64_t) = nullptr;
    char* (*requests_)() = nullptr;
};

}  // namespace tandra::chat::testing
