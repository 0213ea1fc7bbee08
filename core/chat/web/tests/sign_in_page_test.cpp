#include "chat/web/sign_in_page.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

// A non-blocking loopback listener, as the sign-in flows open them.
class Listener {
  public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 8);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    int fd() const { return fd_; }
    uint16_t port() const { return port_; }

  private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Sends `request` as a browser would and gives the whole answer (empty when none came).
std::string browse(uint16_t port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "no connection";
    }
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return answer;
}

std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

class SignInPageTest : public ::testing::Test {
  protected:
    std::future<Result<std::string>> start(std::chrono::milliseconds timeout = 60s) {
        return std::async(std::launch::async, [this, timeout] {
            const int fds[] = {other_.fd(), listener_.fd()};
            return wait_for_sign_in_redirect(fds, "/kick/callback", "Kick", "st4te", timeout,
                                             cancel_);
        });
    }
    Listener other_;  // listed first, never used: the wait serves whichever has a visitor
    Listener listener_;
    std::atomic<bool> cancel_ = false;
};

TEST_F(SignInPageTest, RedirectsThatEndTheWait) {
    struct Case {
        std::string query;
        Result<std::string> outcome;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"code=abc%2Bd&state=st4te", std::string("abc+d"), "You're signed in to Kick"},
        {"state=st4te&error=access_denied", fail("Kick sign-in was declined"),
         "Kick sign-in didn't finish"},
        {"state=st4te&error=server_error&error_description=Try+later",
         fail("Kick sign-in didn't finish: Try later"), "Kick sign-in didn't finish"},
        {"state=st4te&error=server_error&error_description=",
         fail("Kick sign-in didn't finish: server_error"), "Kick sign-in didn't finish"},
        {"state=st4te&code=abc&error=access_denied", fail("Kick sign-in was declined"),
         "Kick sign-in didn't finish"},
    };
    for (const Case& c : cases) {
        auto waiting = start();
        const std::string answer = browse(listener_.port(), get("/kick/callback?" + c.query));
        EXPECT_EQ(waiting.get(), c.outcome) << c.query;
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
        EXPECT_NE(answer.find("<h2>" + c.title + "</h2><p>You can close this tab and go back "
                              "to Tandra Studio.</p>"),
                  std::string::npos)
            << answer;
        const size_t body = answer.find("\r\n\r\n") + 4;
        EXPECT_NE(answer.find("Content-Length: " + std::to_string(answer.size() - body) + "\r\n"),
                  std::string::npos);
        EXPECT_NE(answer.find("Cache-Control: no-store\r\n"), std::string::npos);
    }
}

TEST_F(SignInPageTest, OtherRequestsAreAnsweredOrDroppedAndTheWaitGoesOn) {
    struct Case {
        std::string request;
        std::string answer_starts;  // empty: closed without an answer
        std::string title;
    };
    const std::vector<Case> cases = {
        {get("/favicon.ico"),
         "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", ""},
        {get("/kick/callback?code=abc&state=wrong"), "HTTP/1.1 400 Bad Request\r\n",
         "That sign-in didn't come from Tandra Studio"},
        {get("/kick/callback?state=wrong&state=st4te&code=abc"), "HTTP/1.1 400 Bad Request\r\n",
         "That sign-in didn't come from Tandra Studio"},
        {get("/kick/callback?code=&state=st4te"), "HTTP/1.1 400 Bad Request\r\n",
         "Kick didn't send a sign-in code"},
        {"POST /kick/callback?code=abc&state=st4te HTTP/1.1\r\n\r\n", "", ""},
        {"GET\r\n\r\n", "", ""},
        // A head past 16 KiB without a blank line is read from what came.
        {"GET /elsewhere HTTP/1.1\r\nX: " + std::string(16384 - 28, 'x'), "HTTP/1.1 404 Not Found",
         ""},
    };
    auto waiting = start();
    for (const Case& c : cases) {
        const std::string answer = browse(listener_.port(), c.request);
        if (c.answer_starts.empty()) {
            EXPECT_EQ(answer, "") << c.request.substr(0, 40);
        } else {
            EXPECT_TRUE(answer.starts_with(c.answer_starts)) << answer.substr(0, 80);
        }
        if (!c.title.empty()) {
            EXPECT_NE(answer.find("<h2>" + c.title + "</h2><p>Start again from Tandra Studio.</p>"),
                      std::string::npos)
                << answer;
        }
        EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout) << c.request.substr(0, 40);
    }
    browse(listener_.port(), get("/kick/callback?state=st4te&code=finally"));
    EXPECT_EQ(waiting.get(), std::string("finally"));
}

TEST_F(SignInPageTest, TheWaitEndsAtItsDeadlineOrWhenCanceled) {
    auto timed_out = std::async(std::launch::async, [this] {
        return wait_for_sign_in_redirect({}, "/", "YouTube", "s", 150ms, cancel_);
    });
    EXPECT_EQ(timed_out.get(),
              fail("YouTube sign-in timed out (nothing came back from the browser)"));
    auto canceled = start();
    cancel_ = true;
    EXPECT_EQ(canceled.get(), fail("Kick sign-in was canceled"));
}

TEST(SignInQuery, PairsAreSplitAndDecodedInOrder) {
    const QueryPairs pairs = split_query("a=1&&b&c=x%3Dy=z&a=2&error_description=Try+later");
    const QueryPairs expected = {{"a", "1"},   {"b", ""},  {"c", "x=y=z"},
                                 {"a", "2"},   {"error_description", "Try later"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(find_error_description(pairs), "Try later");
    EXPECT_EQ(find_error_description(split_query("a=1")), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
