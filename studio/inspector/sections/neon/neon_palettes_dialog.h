#pragma once
// The collection's own neon palettes: made, named, recoloured, reordered and deleted. Every
// change sends the whole list as one undoable edit; a list the core refuses says why and the
// dialog returns to the stored one.

#include <QColor>
#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tandra {

class CoreClient;

class NeonPalettesDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int maxColors = 12;

    NeonPalettesDialog(CoreClient* core, const QString& paletteId, QWidget* parent = nullptr);
    ~NeonPalettesDialog() override;

    static QJsonArray readPalettes(const CoreClient* core);
    static QString paletteName(const CoreClient* core, const QString& id);
    // The palette's colours on a strip of that size, each band a pixel wider so they meet.
    static QPixmap strip(const QJsonArray& colors, QSize size);

    // What tests reach.
    QListWidget* list() const { return list_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* duplicateButton() const { return duplicate_; }
    QPushButton* deleteButton() const { return delete_; }
    QLineEdit* nameField() const { return name_; }
    QToolButton* addButton() const { return add_; }
    QToolButton* earlierButton() const { return earlier_; }
    QToolButton* laterButton() const { return later_; }
    QLabel* errorLine() const { return error_; }
    QWidget* colorsRow() const { return colorsRow_; }
    const QString& currentId() const { return currentId_; }

    void addPalette();
    void duplicatePalette();
    void deletePalette();
    void renamePalette();
    void addColor();
    void changeColor(int index);
    void removeColor(int index);
    void moveColor(int step);

  private:
    void reload();
    void showPalette();
    void pickPalette(int row);
    int currentIndex() const;
    QList<QColor> colorsOf(int index) const;
    QString freeName(const QString& base) const;
    bool save(const QJsonArray& list, const QString& label);
    void setColors(const QList<QColor>& colors, const QString& label);
    void showError(const QString& text);

    CoreClient* core_;
    QString currentId_;
    QListWidget* list_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* duplicate_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLineEdit* name_ = nullptr;
    QWidget* colorsRow_ = nullptr;
    QHBoxLayout* colorsBox_ = nullptr;
    QToolButton* add_ = nullptr;
    QToolButton* earlier_ = nullptr;
    QToolButton* later_ = nullptr;
    QLabel* error_ = nullptr;
    int lastChanged_ = -1;
};

}  // namespace tandra
