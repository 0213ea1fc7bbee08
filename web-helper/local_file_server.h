#pragma once
// The http server of local pages: on 127.0.0.1 only, it answers a request (whatever its method;
// HEAD without the body) with the file its path names in the folder its Host names, streamed
// with "Cache-Control: no-cache" and the connection closed after it; everything else (no such
// host, a file it may not serve, a request it can't read) is answered 404 "Not Found". It runs
// on a thread of its own.

#include <QString>
#include <QTcpServer>

#include <functional>

namespace tandra::web_helper {

class LocalFileServer : public QTcpServer {
  public:
    // The folder served under a host name (lower case, without the port); empty for none.
    using Folders = std::function<QString(const QString& host)>;
    explicit LocalFileServer(Folders folders) : folders_(std::move(folders)) {}

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    Folders folders_;
};

}  // namespace tandra::web_helper
