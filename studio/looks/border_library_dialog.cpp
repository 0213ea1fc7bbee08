#include "looks/border_library_dialog.h"

#include "looks/border_thumbnail.h"
#include "looks/named_entries.h"

namespace tandra {

BorderLibraryDialog::BorderLibraryDialog(QWidget* parent, const QString& select)
    : LookLibraryDialog(
          parent,
          {tr("Border presets"), tr("Built-in borders keep their names"), tr("Rename border"),
           tr("There's already a border called “%1”."), tr("Delete border")},
          {borders::rename, borders::remove, borders::filePath}, QSize(460, 460), QSize(96, 56)) {
    showRows(select);
}

BorderLibraryDialog::~BorderLibraryDialog() = default;

QList<LookLibraryDialog::Row> BorderLibraryDialog::rows() const {
    QList<Row> out;
    for (const BorderPreset& preset : borders::all()) {
        out.append(
            {preset.name, preset.builtIn, borderThumbnail(preset.look, devicePixelRatioF())});
    }
    return out;
}

void BorderLibraryDialog::keepChosen(const QString& name) {
    chosen_ = looks::namedEntry(borders::all(), name);
}

}  // namespace tandra
