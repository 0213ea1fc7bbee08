#include "preview/geometry/layer_now.h"

#include <QDateTime>
#include <QJsonDocument>

#include <limits>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

// Read as a 64-bit integer: milliseconds since 1970 lose their last digits as doubles.
qint64 wholeNumber(const QJsonValue& value) {
    return value.toInteger(0);
}

// Stored moments come from files: the sum saturates rather than wrapping into the past.
qint64 endOf(qint64 start, qint64 length) {
    if (length > 0 && start > std::numeric_limits<qint64>::max() - length) {
        return std::numeric_limits<qint64>::max();
    }
    if (length < 0 && start < std::numeric_limits<qint64>::min() - length) {
        return std::numeric_limits<qint64>::min();
    }
    return start + length;
}

bool moveRuns(const QJsonObject& motion, qint64 nowMs) {
    return !motion.isEmpty() && endOf(wholeNumber(motion.value("started_ms")),
                                      wholeNumber(motion.value("duration_ms"))) > nowMs;
}

}  // namespace

QJsonObject itemNow(const QJsonObject& item) {
    const QJsonObject motion = item.value("motion").toObject();
    if (motion.isEmpty()) {
        return item;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!moveRuns(motion, now)) {
        return item;
    }
    const QByteArray text = QJsonDocument(item).toJson(QJsonDocument::Compact);
    char* answer = core_item_motion_sample(text.constData(), now);
    if (answer == nullptr) {
        return item;
    }
    const QJsonObject sampled = parseObject(takeCoreString(answer));
    QJsonObject result = item;
    // An answer lacking a member keeps the stored one: where the move ends.
    for (const char* key : {"placement", "crop"}) {
        if (sampled.contains(key)) {
            result.insert(key, sampled.value(key));
        }
    }
    result.remove("motion");
    return result;
}

bool itemAnimating(const QJsonObject& item, qint64 nowMs) {
    if (moveRuns(item.value("motion").toObject(), nowMs)) {
        return true;
    }
    const QJsonObject reveal = item.value("reveal").toObject();
    if (reveal.isEmpty()) {
        return false;
    }
    const QJsonObject transition = reveal.value("transition").toObject();
    const qint64 length =
        wholeNumber(transition.value("delay_ms")) + wholeNumber(transition.value("duration_ms"));
    return endOf(wholeNumber(reveal.value("started_ms")), length) > nowMs;
}

}  // namespace tandra
