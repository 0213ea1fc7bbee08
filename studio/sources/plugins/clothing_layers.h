#pragma once
// One garment's picture layers in the avatars plug-in's wardrobe: the slots in use, top layer
// first, each slot's settings on a page below, and buttons to add, remove and move a layer. The
// order is one stored value (a list of slot numbers as texts); a drag or a button writes it at
// once, and adding a layer fills a free slot from the plug-in's defaults in one undoable step.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QStackedWidget;

namespace tandra {

class PluginSection;
class ReorderList;

class ClothingLayers : public QWidget {
    Q_OBJECT

  public:
    // Each row's slot text, exactly as it stood in the stored order.
    static constexpr int kSlotRole = Qt::UserRole + 1;

    ClothingLayers(PluginSection& section, const QString& orderKey, const QStringList& slotKeys,
                   QWidget* parent = nullptr);

    // The slots' pages, added in slot order by the section.
    QStackedWidget* pages() const { return pages_; }
    ReorderList* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* upButton() const { return up_; }
    QPushButton* downButton() const { return down_; }

    // Shows the stored order: numbers in range, each once; the current slot stays current.
    void load(const QJsonObject& value);
    void syncButtons();
    // Writes the rows' slots, top to bottom, as the stored order.
    void commitOrder();
    void move(int delta);
    void removeCurrent();
    // Asks for a picture and puts it in the lowest free slot, that slot's other settings back
    // to their defaults.
    void addLayer();

  private:
    int slotOf(int row) const;
    void selectSlot(int slot);

    PluginSection& section_;
    QString orderKey_;
    QStringList slotKeys_;
    ReorderList* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
    QStackedWidget* pages_;
};

}  // namespace tandra
