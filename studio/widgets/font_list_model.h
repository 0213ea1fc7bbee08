#pragma once
// The rows of the font popup's list: section headings and notices (not choosable) and families,
// each with the font that draws its name in its face, and the pure rule that builds them from the
// catalogue, the recent families and the query.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandra {

struct FontRow {
    QString text;
    bool header = false;
    bool operator==(const FontRow&) const = default;
};

// The rows for the query (trimmed): with none, the recent families the catalogue has, then all
// of them under a heading with their count; with one, the families it begins, then those it is
// inside, ignoring case. Before the list arrives, the one notice that it is loading.
QList<FontRow> fontRows(bool ready, const QStringList& families, const QStringList& recent,
                        const QString& query);
// The row to make current: with no query the first of the current family, else the first
// family row; -1 when none.
int currentFontRow(const QList<FontRow>& rows, const QString& query, const QString& current);

class FontListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    ~FontListModel() override;

    void setRows(const QList<FontRow>& rows);
    const QList<FontRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QList<FontRow> rows_;
};

}  // namespace tandra
