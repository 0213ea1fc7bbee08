#pragma once
// A short list of values as removable chips above a line edit (stream tags, languages): Enter or
// a completion adds one, a click on a chip removes it. Exempt values (content warnings) show as
// warnings and do not count toward the limit.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace tandra {

class ChipInput : public QWidget {
    Q_OBJECT

  public:
    ChipInput(int limit, bool freeText, QWidget* parent = nullptr);

    QStringList chips() const { return chips_; }
    // Replaces the chips; does not emit changed.
    void setChips(const QStringList& chips);
    // (value, label) pairs offered by a completer; exempt values never count.
    void setOptions(const QList<QPair<QString, QString>>& options, const QSet<QString>& exempt);
    bool isOption(const QString& value) const { return options_.contains(value); }
    bool isExempt(const QString& value) const { return exempt_.contains(value); }
    void setPlaceholderText(const QString& text);
    // The chips that count toward the limit.
    int counted() const;
    QLineEdit* lineEdit() const { return edit_; }

    void addChip(const QString& text);

  signals:
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuildChips();
    void removeChip(const QString& value);

    int limit_;
    bool freeText_;
    QStringList chips_;
    QHash<QString, QString> options_;
    QSet<QString> exempt_;
    QWidget* container_ = nullptr;
    QLineEdit* edit_ = nullptr;
};

}  // namespace tandra
