#pragma once
// Turns a column of widgets into foldable sections after the fact: each widget marked with the
// property "inspectorFoldKey" heads a section. A marked section label ("SectionLabel") becomes a
// fold header and the widgets below it move into a body that hides while folded; a marked
// container folds the rest of its own layout. Whether a key is folded is kept under
// "inspector/fold/<key>"; "effects" starts folded, every other key unfolded.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace tandra::fold {

class Header;

class FoldSections : public QObject {
    Q_OBJECT

  public:
    struct Section {
        QPointer<Header> header;
        QPointer<QWidget> body;
        QPointer<QWidget> container;
        bool startsHidden = false;
    };

    using QObject::QObject;
    ~FoldSections() override;

    // Forgets every section, then finds and registers the marked ones of the column.
    void install(QBoxLayout* column);
    bool isFolded(const QString& key) const;
    void setFolded(const QString& key, bool folded);
    void foldAll(bool fold);
    // Unfolds every folded section holding the widget; true when one was.
    bool reveal(QWidget* widget);
    void setCaption(const QString& key, const QString& text);
    Header* header(const QString& key) const;
    QList<Header*> headers() const;
    QWidget* content(const QString& key) const;

    // The stored value of a key, or its default.
    static bool storedFolded(const QString& key);

  signals:
    void foldChanged(const QString& key, bool folded);

  private:
    Header* makeHeader(const QString& key);
    void registerContainer(QWidget* container, const QString& key);
    void apply(Section& section, bool folded);

    QList<Section> sections_;
};

}  // namespace tandra::fold
