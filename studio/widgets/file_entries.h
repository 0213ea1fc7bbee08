#pragma once
// The stored "files" entries of a slideshow or playlist and the list an edit writes: the shown
// paths in their new order, with every hidden entry kept where it stood among them.

#include <QJsonArray>
#include <QStringList>

namespace tandra {

// `shown` (the rows after the edit) with each stored entry that is hidden ({"value", "hidden":
// true}) put back after the shown entries that stood before it, as it was stored.
QJsonArray filesAfterEdit(const QJsonArray& stored, const QStringList& shown);

}  // namespace tandra
