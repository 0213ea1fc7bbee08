#include "core/snapshot_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace tandra {
namespace {

// Objects and arrays shorter than this are parsed with the one that holds them: looking them up
// would cost about as much as reading them.
constexpr qsizetype kSmallest = 128;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skipSpace(const char* p, const char* end) {
    while (p != end && isSpace(*p)) {
        ++p;
    }
    return p;
}

// Past the string that opens at p (on its quote); `end` when it is not closed.
const char* skipString(const char* p, const char* end) {
    for (++p; p != end; ++p) {
        if (*p == '\\') {
            if (++p == end) {
                return end;
            }
        } else if (*p == '"') {
            return p + 1;
        }
    }
    return end;
}

// Past the value that starts at p. Only the brackets and strings are followed: what lies between
// is checked when the value is parsed.
const char* skipValue(const char* p, const char* end) {
    if (p == end) {
        return end;
    }
    if (*p == '"') {
        return skipString(p, end);
    }
    if (*p == '{' || *p == '[') {
        int depth = 0;
        while (p != end) {
            const char c = *p;
            if (c == '"') {
                p = skipString(p, end);
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) {
                    return p + 1;
                }
            }
            ++p;
        }
        return end;
    }
    while (p != end && *p != ',' && *p != '}' && *p != ']' && !isSpace(*p)) {
        ++p;
    }
    return p;
}

// A member's name as written, quotes included.
QString nameOf(QByteArrayView quoted) {
    if (!quoted.contains('\\')) {
        return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
    }
    QByteArray wrapped;
    wrapped.reserve(quoted.size() + 2);
    wrapped.append('[').append(quoted.data(), quoted.size()).append(']');
    return QJsonDocument::fromJson(wrapped).array().at(0).toString();
}

size_t hashOf(QByteArrayView text) {
    return qHash(text, 0);
}

}  // namespace

void SnapshotParser::clear() {
    known_.clear();
    text_.clear();
}

QJsonObject SnapshotParser::parse(const QByteArray& text) {
    reused_ = 0;
    parsed_ = 0;
    const char* end = text.constData() + text.size();
    const char* begin = skipSpace(text.constData(), end);
    const char* last = end;
    while (last != begin && isSpace(last[-1])) {
        --last;
    }
    // The object's end is checked as it is read: its closing brace is the text's last.
    if (begin == last || *begin != '{' || last[-1] != '}') {
        clear();
        const QJsonDocument document = QJsonDocument::fromJson(text);
        return document.isObject() ? document.object() : QJsonObject();
    }
    Table next;
    next.reserve(known_.size());
    bool ok = true;
    const QByteArrayView whole(begin, last - begin);
    const QJsonValue value = read(Key{whole, hashOf(whole)}, next, ok);
    if (!ok || !value.isObject()) {
        clear();
        return {};
    }
    // What the new text holds is what is known now; the rest of the old is let go.
    known_ = std::move(next);
    text_ = text;
    return value.toObject();
}

QJsonValue SnapshotParser::read(const Key& key, Table& next, bool& ok) {
    if (const auto found = next.constFind(key); found != next.constEnd()) {
        ++reused_;
        return found->value;  // the same text twice in this pull
    }
    if (const auto found = known_.constFind(key); found != known_.constEnd()) {
        ++reused_;
        const QJsonValue value = found->value;
        keep(found.key(), key.text.data(), next);
        return value;
    }
    ++parsed_;
    Known known;
    known.value = readAnew(key, next, known.parts, ok);
    const QJsonValue value = known.value;
    if (ok) {
        next.insert(key, std::move(known));
    }
    return value;
}

void SnapshotParser::keep(const Key& key, const char* at, Table& next) {
    const Key old = key;  // `key` may be the table's own, which goes below
    const auto found = known_.find(old);
    if (found == known_.end()) {
        return;  // already kept: the same text came twice
    }
    Known known = std::move(found.value());
    const char* from = old.text.data();
    known_.erase(found);
    for (const Part& part : known.parts) {
        keep(Key{QByteArrayView(from + part.offset, part.size), part.hash}, at + part.offset,
             next);
    }
    next.insert(Key{QByteArrayView(at, old.text.size()), old.hash}, std::move(known));
}

QJsonValue SnapshotParser::readAnew(const Key& key, Table& next, QList<Part>& parts, bool& ok) {
    const char* const begin = key.text.data();
    const char* const end = begin + key.text.size();
    const bool isObject = *begin == '{';
    const char close = isObject ? '}' : ']';
    // The text with each large part written as null, parsed as one; the parts are read (or
    // taken from the last pull) by themselves and put in their places.
    struct Large {
        QByteArrayView name;
        qsizetype index = 0;
        Key key;
    };
    QList<Large> large;
    QByteArray skeleton;
    skeleton.reserve(key.text.size());
    skeleton.append(*begin);
    const char* p = skipSpace(begin + 1, end);
    qsizetype index = 0;
    while (p != end && *p != close) {
        QByteArrayView name;
        if (isObject) {
            if (*p != '"') {
                ok = false;
                return {};
            }
            const char* nameEnd = skipString(p, end);
            name = QByteArrayView(p, nameEnd - p);
            skeleton.append(name.data(), name.size());
            p = skipSpace(nameEnd, end);
            if (p == end || *p != ':') {
                ok = false;
                return {};
            }
            skeleton.append(':');
            p = skipSpace(p + 1, end);
        }
        const char* valueEnd = skipValue(p, end);
        const QByteArrayView value(p, valueEnd - p);
        if (value.size() >= kSmallest && (*p == '{' || *p == '[')) {
            large.append({name, index, Key{value, hashOf(value)}});
            skeleton.append("null", 4);
        } else {
            skeleton.append(value.data(), value.size());
        }
        ++index;
        p = skipSpace(valueEnd, end);
        if (p != end && *p == ',') {
            skeleton.append(',');
            p = skipSpace(p + 1, end);
        } else if (p == end || *p != close) {
            ok = false;
            return {};
        }
    }
    if (p != end - 1) {
        ok = false;  // the object or array closes before its text ends
        return {};
    }
    skeleton.append(close);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(skeleton, &error);
    if (error.error != QJsonParseError::NoError) {
        ok = false;
        return {};
    }
    if (large.isEmpty()) {
        return isObject ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    parts.reserve(large.size());
    if (isObject) {
        QJsonObject object = document.object();
        for (const Large& part : large) {
            const QJsonValue value = read(part.key, next, ok);
            if (!ok) {
                return {};
            }
            object.insert(nameOf(part.name), value);
            parts.append({part.key.text.data() - begin, part.key.text.size(), part.key.hash});
        }
        return object;
    }
    QJsonArray array = document.array();
    for (const Large& part : large) {
        const QJsonValue value = read(part.key, next, ok);
        if (!ok) {
            return {};
        }
        array.replace(part.index, value);
        parts.append({part.key.text.data() - begin, part.key.text.size(), part.key.hash});
    }
    return array;
}

}  // namespace tandra
