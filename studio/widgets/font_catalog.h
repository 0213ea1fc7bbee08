#pragma once
// The families the core's text engine can draw, fetched once per process on a thread of its own,
// and the eight families picked most recently ("fonts/recent" in the settings store).

#include <QObject>
#include <QString>
#include <QStringList>

namespace tandra {

class FontCatalog : public QObject {
    Q_OBJECT

  public:
    static FontCatalog& instance();

    // Starts the load once; later calls do nothing.
    void preload();
    bool isReady() const { return ready_; }
    const QStringList& families() const { return families_; }

    static QStringList recentFamilies();
    // Puts the family first of the recent ones, keeping at most eight, none twice.
    static void rememberRecent(const QString& family);
    // The core's answer read as the list: "Inter" alone for no text, no array or an empty one.
    static QStringList parseFamilies(const char* json);

    // For tests: the list as if it had arrived.
    void setFamiliesForTest(const QStringList& families);

  signals:
    void loaded();

  private:
    FontCatalog() = default;
    void arrive(const QStringList& families);

    bool loading_ = false;
    bool ready_ = false;
    QStringList families_;
};

}  // namespace tandra
