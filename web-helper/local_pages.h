#pragma once
// Local pages: a page opened from a file is served under the scheme "tandra-page" with a host of
// its own, from its folder only. A request that names "..", a hidden name (one starting with
// "."), or a file whose real path (symbolic links followed) lies outside the folder is refused;
// every file:// request of every page is blocked outright.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <optional>
#include <string>

namespace tandra::web_helper {

inline constexpr char local_scheme[] = "tandra-page";

// Registers the scheme; before the application object is made.
void register_local_scheme();

// The file under `folder` that `path` (a request's decoded path, "/" first) names, when it may be
// served; none otherwise.
std::optional<QString> confined_file(const QString& folder, const QString& path);

class LocalPages : public QWebEngineUrlSchemeHandler {
  public:
    // The address the page `page` is loaded at for the file address `file_address`, with its
    // folder noted; none when the address names no file in a folder.
    std::optional<QUrl> map_page(uint64_t page, const std::string& file_address);
    void forget_page(uint64_t page);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    QMutex lock_;
    QHash<QString, QString> folders_;  // by host
};

// Blocks every request for a file:// address.
class FileRequestBlock : public QWebEngineUrlRequestInterceptor {
  public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace tandra::web_helper
