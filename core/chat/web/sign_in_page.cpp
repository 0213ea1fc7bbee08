#include "chat/web/sign_in_page.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

#include "base/unicode.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t request_head_limit = 16384;
constexpr std::string_view back_to_studio = "You can close this tab and go back to Tandra Studio.";
constexpr std::string_view start_again = "Start again from Tandra Studio.";

void send_all(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

// The request head, or none when the connection is to be closed without an answer.
std::optional<std::string> read_request_head(int connection) {
    const int flags = fcntl(connection, F_GETFL);
    timeval wait{.tv_sec = 5, .tv_usec = 0};
    if (flags < 0 || fcntl(connection, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
        return std::nullopt;
    }
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < request_head_limit) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && (errno == ECONNRESET || errno == ESHUTDOWN))) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;  // the time-out included
        }
        head.append(buffer, static_cast<size_t>(got));
    }
    return head;
}

const std::string* first_value(const QueryPairs& pairs, std::string_view name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

// What one request means: keep waiting, or the end of the wait.
std::optional<Result<std::string>> serve(int connection, std::string_view callback_path,
                                         std::string_view platform,
                                         std::string_view expected_state) {
    const auto head_bytes = read_request_head(connection);
    if (!head_bytes) {
        return std::nullopt;
    }
    std::string head;
    size_t at = 0;
    while (std::optional<char32_t> c = decode_utf8_at(*head_bytes, at)) {
        append_utf8(head, *c);
    }
    std::string_view line(head);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    if (words.size() < 2 || words[0] != "GET") {
        return std::nullopt;
    }
    const std::string& target = words[1];
    const size_t question = target.find('?');
    const std::string_view path = std::string_view(target).substr(0, question);
    const std::string_view query =
        question == std::string::npos ? std::string_view() : std::string_view(target).substr(question + 1);
    if (path != callback_path) {
        send_all(connection,
                 "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return std::nullopt;
    }
    const QueryPairs pairs = split_query(query);
    const std::string name(platform);
    const std::string* state = first_value(pairs, "state");
    if (state == nullptr || *state != expected_state) {
        write_answer_page(connection, "400 Bad Request",
                          "That sign-in didn't come from Tandra Studio", start_again);
        return std::nullopt;
    }
    if (const std::string* error = first_value(pairs, "error")) {
        write_answer_page(connection, "200 OK", name + " sign-in didn't finish", back_to_studio);
        const auto description = find_error_description(pairs);
        if (description && !description->empty()) {
            return fail(name + " sign-in didn't finish: " + *description);
        }
        if (*error == "access_denied") {
            return fail(name + " sign-in was declined");
        }
        return fail(name + " sign-in didn't finish: " + *error);
    }
    if (const std::string* code = first_value(pairs, "code"); code != nullptr && !code->empty()) {
        write_answer_page(connection, "200 OK", "You're signed in to " + name, back_to_studio);
        return Result<std::string>(*code);
    }
    write_answer_page(connection, "400 Bad Request", name + " didn't send a sign-in code",
                      start_again);
    return std::nullopt;
}

}  // namespace

QueryPairs split_query(std::string_view query) {
    QueryPairs pairs;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) {
            continue;
        }
        const size_t eq = piece.find('=');
        pairs.emplace_back(form_decode(piece.substr(0, eq)),
                           eq == std::string_view::npos ? std::string()
                                                        : form_decode(piece.substr(eq + 1)));
    }
    return pairs;
}

std::optional<std::string> find_error_description(const QueryPairs& pairs) {
    if (const std::string* description = first_value(pairs, "error_description")) {
        return *description;
    }
    return std::nullopt;
}

void write_answer_page(int connection, std::string_view status, std::string_view title,
                       std::string_view line) {
    std::string page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Tandra Studio</title></head>"
        "<body style=\"font-family:system-ui,-apple-system,Segoe UI,sans-serif;background:#0B0B0C;"
        "color:#F2F2F2;display:flex;align-items:center;justify-content:center;height:100vh;"
        "margin:0\"><div style=\"text-align:center\"><h2>";
    page += title;
    page += "</h2><p>";
    page += line;
    page += "</p></div></body></html>";
    std::string answer = "HTTP/1.1 " + std::string(status) +
                         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                         std::to_string(page.size()) +
                         "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page;
    send_all(connection, answer);
}

Result<std::string> wait_for_sign_in_redirect(std::span<const int> listeners,
                                              std::string_view callback_path,
                                              std::string_view platform,
                                              std::string_view expected_state,
                                              std::chrono::milliseconds timeout,
                                              const std::atomic<bool>& cancel) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        if (Clock::now() >= deadline) {
            return fail(std::string(platform) +
                        " sign-in timed out (nothing came back from the browser)");
        }
        if (cancel.load()) {
            return fail(std::string(platform) + " sign-in was canceled");
        }
        int connection = -1;
        for (int listener : listeners) {
            connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                break;
            }
        }
        if (connection < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        auto outcome = serve(connection, callback_path, platform, expected_state);
        ::close(connection);
        if (outcome) {
            return std::move(*outcome);
        }
    }
}

}  // namespace tandra::chat
