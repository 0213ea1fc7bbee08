#pragma once
// Opens the platforms dialog whenever a view asks to connect platforms (its
// `connectionsRequested` signal), on the collection's canvases, parented to that view.

#include <QJsonObject>
#include <QPointer>

#include "core/core_client.h"
#include "core/state_readers.h"

class QWidget;

namespace tandra {

// Runs the dialog modally for a new destination; the saved list holds it when it was added.
void runAddPlatform(QWidget* parent, const QJsonObject& mainCanvas, const QJsonObject& verticalCanvas);

template <typename View>
View* withPlatformsDialog(View* view, CoreClient& core) {
    QObject::connect(view, &View::connectionsRequested, view, [view, &core] {
        runAddPlatform(view, core.readers().mainCanvas(), core.readers().activeVerticalCanvas());
    });
    return view;
}

}  // namespace tandra
