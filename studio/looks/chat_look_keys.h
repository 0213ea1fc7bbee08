#pragma once
// The 35 properties of a chat overlay source that make up its look, as a chat theme carries them.

#include <QStringList>

namespace tandra {

const QStringList& chatLookKeys();

}  // namespace tandra
