#pragma once
// A web panel's page: the browser view on its profile folder, with the queue of events its
// loads and moves make and the one failure of its browser, read by the panel's view.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tandra {

class PanelPage {
  public:
    virtual ~PanelPage() = default;
    // The page's widget, which the view embeds (null when the page has none).
    virtual QWidget* widget() = 0;
    // The queued event texts, oldest first; the queue is left empty.
    virtual QStringList takeEvents() = 0;
    // The browser's own failure, newest first wins; it stays until the page is closed.
    virtual std::optional<QString> failure() const = 0;
    virtual void navigate(const QString& address) = 0;
    // "back", "forward", "reload" or "stop"; any other word does nothing.
    virtual void command(const QString& word) = 0;
    virtual void setVisible(bool visible) = 0;
};

// Opens the page at the address with its profile in the folder, or the text of why it can't.
struct OpenedPage {
    std::unique_ptr<PanelPage> page;
    QString error;
};
OpenedPage openPanelPage(const QString& address, const QString& profileFolder, QWidget* parent);

// The address event's text: a JSON object with "address", each code point below U+0020 written
// as \u and four lower-case hexadecimal digits.
QString addressEvent(const QString& address);

}  // namespace tandra
