#pragma once
// Reads the state text the core hands over on each pull. Most of one pull's text is the text of
// the pull before (an edit touches a record or two): an object or array whose text is the same
// as one read last time gives back the value read then, shared, and only the parts that changed
// are parsed again. What it gives equals QJsonDocument::fromJson of the whole text.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <cstring>

namespace tandra {

class SnapshotParser {
  public:
    // The text as a JSON object; anything that is not one reads as an empty object, and what
    // was read before is forgotten.
    QJsonObject parse(const QByteArray& text);
    void clear();
    // How many objects and arrays the last parse took whole from the one before, and how many it
    // read anew (those it broke up into parts included).
    int reusedLast() const { return reused_; }
    int parsedLast() const { return parsed_; }

  private:
    // One object's or array's text in the text last read, with its hash worked out once.
    struct Key {
        QByteArrayView text;
        size_t hash = 0;
        bool operator==(const Key& other) const {
            return hash == other.hash && text.size() == other.text.size() &&
                   std::memcmp(text.data(), other.text.data(), size_t(text.size())) == 0;
        }
    };
    friend size_t qHash(const Key& key, size_t) { return key.hash; }
    // A part of a value read by itself: where its text lies in the value's text.
    struct Part {
        qsizetype offset = 0;
        qsizetype size = 0;
        size_t hash = 0;
    };
    struct Known {
        QJsonValue value;
        QList<Part> parts;
    };
    using Table = QHash<Key, Known>;

    // The value of the object or array in text [begin, end); false in `ok` when the text is no
    // JSON. What is read is recorded in `next` under `key`.
    QJsonValue read(const Key& key, Table& next, bool& ok);
    QJsonValue readAnew(const Key& key, Table& next, QList<Part>& parts, bool& ok);
    // Moves what is known of `key` (text of the pull before) into `next`, now found at `at`.
    void keep(const Key& key, const char* at, Table& next);

    QByteArray text_;
    Table known_;
    int reused_ = 0;
    int parsed_ = 0;
};

}  // namespace tandra
