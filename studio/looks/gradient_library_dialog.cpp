#include "looks/gradient_library_dialog.h"

#include "looks/gradient_preview.h"
#include "looks/named_entries.h"

namespace tandra {
namespace {

const QSize kStripSize(180, 28);

}  // namespace

GradientLibraryDialog::GradientLibraryDialog(QWidget* parent)
    : LookLibraryDialog(
          parent,
          {tr("Gradient library"), tr("Built-in gradients keep their names"), tr("Rename gradient"),
           tr("There's already a gradient called “%1”."), tr("Delete gradient")},
          {renameGradient, removeGradient, gradientsFilePath}, QSize(460, 440), kStripSize) {
    showRows({});
}

GradientLibraryDialog::~GradientLibraryDialog() = default;

QList<LookLibraryDialog::Row> GradientLibraryDialog::rows() const {
    QList<Row> out;
    for (const GradientEntry& entry : allGradients()) {
        out.append({entry.name, entry.builtIn,
                    gradientPreview(entry.colors, kStripSize, devicePixelRatioF())});
    }
    return out;
}

void GradientLibraryDialog::keepChosen(const QString& name) {
    chosen_ = looks::namedEntry(allGradients(), name);
}

}  // namespace tandra
