#pragma once
// The rows of a form that shows some of them at a time. A hidden row is taken out of the form
// rather than hidden in it: Qt's form, working out its heights for a width, still writes a hidden
// row's label into the line that row held when it was last shown, so a shown row that has since
// moved into that line (one below rows shown meanwhile) is squeezed to a sliver. Taken out, a
// hidden row has no line to write into; shown again, it goes back in its place among the rows
// shown then.

#include <QString>

#include <vector>

class QFormLayout;
class QWidget;

namespace tandra {

class FormRows {
  public:
    explicit FormRows(QFormLayout* form) : form_(form) {}

    // A shown row at the end; an empty label text shows none.
    void add(const QString& label, QWidget* field);
    // Shows or hides the row of a field added here; a field not added here is left alone.
    void setShown(QWidget* field, bool shown);
    bool shown(const QWidget* field) const;

  private:
    struct Row {
        QWidget* label = nullptr;
        QWidget* field = nullptr;
        bool shown = true;
    };

    QFormLayout* form_;
    std::vector<Row> rows_;
};

}  // namespace tandra
