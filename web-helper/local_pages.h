#pragma once
// Local pages: a page opened from a file is served over http from its folder only, by the
// helper's own server on a loopback port of its own (127.0.0.1, chosen by the system). Each page
// gets a host name of its own under "localhost", which the engine sends to the loopback
// address itself and counts as a secure origin, so a page's fetch() and storage work as on the
// web and two pages never share an origin. The names are random: no other program or page
// reaches a folder without the name of its page. A request that names "..", a hidden name (one
// starting with "."), a folder, or a file whose real path (symbolic links followed) lies outside
// the folder is answered 404 "Not Found", as is a missing file; every file:// request of every
// page is blocked outright.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QThread;

namespace tandra::web_helper {

// The file under `folder` that `path` (a request's decoded path, "/" first) names, when it may be
// served; none otherwise.
std::optional<QString> confined_file(const QString& folder, const QString& path);

class LocalPages {
  public:
    LocalPages();
    ~LocalPages();
    LocalPages(const LocalPages&) = delete;
    LocalPages& operator=(const LocalPages&) = delete;

    // The address the page `page` is loaded at for the file address `file_address`, with its
    // folder noted; none when the address names no file in a folder or the server can't listen.
    std::optional<QUrl> map_page(uint64_t page, const std::string& file_address);
    void forget_page(uint64_t page);
    // The folder served under `host` (a request's Host without its port); empty when none is.
    QString folder_of(const QString& host) const;

  private:
    // The server's port, started on the first local page; 0 when it can't listen.
    uint16_t port();

    mutable QMutex lock_;
    QHash<QString, QString> folders_;  // by host
    QHash<uint64_t, QString> hosts_;   // by page
    std::unique_ptr<QThread> thread_;  // the server's
    uint16_t port_ = 0;
    bool tried_ = false;
};

// Blocks every request for a file:// address.
class FileRequestBlock : public QWebEngineUrlRequestInterceptor {
  public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace tandra::web_helper
