#include "inspector/text_debounce.h"

#include <utility>

namespace tandra {

TextDebounce::TextDebounce(Send send, QObject* parent) : QObject(parent), send_(std::move(send)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kWaitMs);
    connect(&timer_, &QTimer::timeout, this, &TextDebounce::flush);
}

void TextDebounce::typed(const QString& itemId, const QString& sourceId, const QString& text) {
    if (waiting_ && (itemId != itemId_ || sourceId != sourceId_)) {
        flush();
    }
    waiting_ = true;
    itemId_ = itemId;
    sourceId_ = sourceId;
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
    const QString text = std::exchange(text_, QString());
    if (send_) {
        send_(itemId, sourceId, text);
    }
}

}  // namespace tandra
