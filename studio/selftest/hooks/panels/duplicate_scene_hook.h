#pragma once
// The scene copy check, "--duplicate-scene <folder>", on a collection whose scene on air has at
// least three layers: its first layer is hidden, its second locked and its own transition made a
// 450 ms fade, then it is duplicated from its row's context menu ("Duplicate" right after
// "Rename"). The copy must sit right below it, be named "<name> (copy)", stay off air with its row
// picked, keep the layers' settings under new ids, the transition and the sources; one undo takes
// it back, a copy of the copy is "(copy 2)", and in studio mode a copy goes into the preview.
// "duplicate-scene: ok" and 0, or "duplicate-scene: FAIL " with the failures joined by "; " and 6;
// 5 without the scenes list or with fewer than three layers.

#include <QJsonArray>
#include <QString>

#include "selftest/registry.h"

class QListWidget;

namespace tandra::selftest {

HookRow duplicateSceneHook();

// The first row of the scenes list holding that scene id; -1 when none does.
int rowOfScene(const QListWidget& list, const QString& sceneId);
// Whether two layer lists hold the same layers: as many, each pair under different ids and equal
// once the id, the show-and-hide state and the motion are left out.
bool sameLayers(const QJsonArray& a, const QJsonArray& b);

}  // namespace tandra::selftest
