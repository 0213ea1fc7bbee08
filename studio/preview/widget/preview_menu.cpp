// The preview's context menu: what it offers depends on what lies under the mouse.

#include <QContextMenuEvent>
#include <QMenu>

#include "core/core_client.h"
#include "preview/canvases/vertical_shows.h"
#include "preview/projectors/projector_menu.h"
#include "preview/projectors/screenshot_actions.h"
#include "preview/widget/layer_menu_filler.h"
#include "preview/widget/preview_widget.h"

namespace tandra {

void PreviewWidget::contextMenuEvent(QContextMenuEvent* event) {
    // A right click in crop mode would end the cropping gesture's context: no menu.
    if (cropMode_) {
        return;
    }
    const StateReaders& state = core_.readers();
    if (!state.activeVerticalCanvas().isEmpty()) {
        emit activated(vertical_);
    }
    // With Alt held, the deepest layer under the mouse, through scene layers.
    QStringList path;
    const QString id = pickAt(event->pos(), event->modifiers() & Qt::AltModifier, &path);
    const bool studioMode = !state.previewScene().isEmpty();
    // The main preview projects what it shows: the program, or in studio mode the preview scene.
    const ProjectorKind shown = studioMode ? ProjectorKind::Preview : ProjectorKind::Program;
    QMenu menu(this);

    if (id.isEmpty()) {
        if (vertical_) {
            fillVerticalShowsMenu(&menu, core_);
            addRemoveVerticalLayout(&menu, core_, editedScene());
        } else {
            screenshots::addMenuItems(&menu, core_, this, true);
            menu.addSeparator();
            addProjectorMenu(&menu, shown, QString(), QString());
        }
        menu.exec(event->globalPos());
        return;
    }

    // A click on one of several selected layers keeps the group, the clicked one first; on any
    // other layer that layer alone becomes the selection.
    QStringList selection = core_.layerSelection();
    if (selection.size() > 1 && selection.contains(id)) {
        selection.removeAll(id);
        selection.prepend(id);
        core_.setLayerSelection(selection);
    } else {
        core_.setLayerSelection({id});
    }
    if (path.isEmpty()) {
        setSelectedItem(id);
    } else {
        selectWithPath(id, path);
    }

    // The layer's own entries, as the layers dock builds them.
    fillLayerMenuFor(&menu, id);
    if (vertical_) {
        if (!menu.actions().isEmpty()) {
            menu.addSeparator();
        }
        QMenu* shows = menu.addMenu(tr("Vertical shows"));
        fillVerticalShowsMenu(shows, core_);
        addRemoveVerticalLayout(&menu, core_, editedScene());
    } else {
        if (!menu.actions().isEmpty()) {
            menu.addSeparator();
        }
        screenshots::addMenuItems(&menu, core_, this, true);
        addProjectorMenu(&menu, shown, QString(), studioMode ? tr("preview") : tr("program"));
    }
    if (!menu.actions().isEmpty()) {
        menu.exec(event->globalPos());
    }
}

}  // namespace tandra
