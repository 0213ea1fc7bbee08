#include "widgets/font_list_model.h"

#include <QCoreApplication>
#include <QFont>

#include "widgets/preview_font.h"

namespace tandra {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::FontPopup", text);
}

}  // namespace

QList<FontRow> fontRows(bool ready, const QStringList& families, const QStringList& recent,
                        const QString& typed) {
    if (!ready) {
        return {{tr("Loading fonts…"), true}};
    }
    const QString query = typed.trimmed();
    QList<FontRow> rows;
    if (query.isEmpty()) {
        QStringList shown;
        for (const QString& family : recent) {
            if (families.contains(family)) {
                shown.append(family);
            }
        }
        if (!shown.isEmpty()) {
            rows.append({tr("Recent"), true});
            for (const QString& family : shown) {
                rows.append({family, false});
            }
        }
        rows.append({tr("All fonts · %1").arg(families.size()), true});
        for (const QString& family : families) {
            rows.append({family, false});
        }
        return rows;
    }
    QList<FontRow> inside;
    for (const QString& family : families) {
        if (family.startsWith(query, Qt::CaseInsensitive)) {
            rows.append({family, false});
        } else if (family.contains(query, Qt::CaseInsensitive)) {
            inside.append({family, false});
        }
    }
    rows.append(inside);
    if (rows.isEmpty()) {
        rows.append({tr("No fonts match “%1”").arg(query), true});
    }
    return rows;
}

int currentFontRow(const QList<FontRow>& rows, const QString& query, const QString& current) {
    const bool searching = !query.trimmed().isEmpty();
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).header && (searching || rows.at(i).text == current)) {
            return i;
        }
    }
    return -1;
}

FontListModel::~FontListModel() = default;

void FontListModel::setRows(const QList<FontRow>& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int FontListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FontListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const FontRow& row = rows_.at(index.row());
    if (role == Qt::DisplayRole) {
        return row.text;
    }
    if (role == Qt::UserRole) {
        return row.header;
    }
    // A family's name in its own face.
    if (role == Qt::FontRole && !row.header) {
        return previewFont(row.text, 16);
    }
    return {};
}

Qt::ItemFlags FontListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rows_.size() || rows_.at(index.row()).header) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

}  // namespace tandra
