#include "inspector/text_debounce.h"

#include <utility>

namespace tandra {

TextDebounce::TextDebounce(Send send, QObject* parent) : QObject(parent), send_(std::move(send)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kWaitMs);
    connect(&timer_, &QTimer::timeout, this, &TextDebounce::flush);
}

void TextDebounce::typed(const QString& itemId, const QString& sourceId, const QString& text,
                         const QString& key) {
    if (waiting_ && (itemId != itemId_ || sourceId != sourceId_ || key != key_)) {
        flush();
    }
    waiting_ = true;
    itemId_ = itemId;
    sourceId_ = sourceId;
    key_ = key;
    text_ = text;
    timer_.start();
}

void TextDebounce::flush() {
    timer_.stop();
    if (!waiting_) {
        return;
    }
    waiting_ = false;
    // The send may rebuild the form, which flushes again: the state is cleared first.
    const QString itemId = std::exchange(itemId_, QString());
    const QString sourceId = std::exchange(sourceId_, QString());
    const QString key = std::exchange(key_, QString());
    const QString text = std::exchange(text_, QString());
    if (send_) {
        send_(itemId, sourceId, key, text);
    }
}

}  // namespace tandra
