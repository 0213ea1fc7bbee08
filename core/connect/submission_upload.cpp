#include "connect/submission_upload.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "base/unicode.h"
#include "connect/session.h"
#include "connect/upload_notes.h"
#include "json/text_reader.h"

namespace tandra::connect {
namespace {

constexpr std::string_view crlf = "\r\n";

ServiceError unreadable_file() {
    return service_error(
        "Studio couldn't read or prepare this file. Check that it is available and that there is "
        "room on your computer.",
        "file");
}

void upload_line(const std::string& line) { std::fputs(line.c_str(), stderr); }

struct FdClose {
    void operator()(const int* fd) const {
        ::close(*fd);
        delete fd;
    }
};

// The file's SHA-256 in lower-case hexadecimal, read in chunks; nothing when it can't be read.
std::optional<std::string> file_sha256_hex(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::unique_ptr<const int, FdClose> held(new int(fd));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(),
                                                                   &EVP_MD_CTX_free);
    EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
    std::string chunk(1 << 20, '\0');
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        EVP_DigestUpdate(digest.get(), chunk.data(), static_cast<size_t>(got));
    }
    unsigned char sum[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum, &length);
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += fmt::format("{:02x}", sum[i]);
    }
    return out;
}

std::optional<std::string> random_boundary() {
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return std::nullopt;
    }
    std::string out = "tandra-";
    for (const unsigned char byte : bytes) {
        out += fmt::format("{:02x}", byte);
    }
    return out;
}

const std::string* given_text(const json::Value& object, std::string_view name) {
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr && !text->empty() ? text : nullptr;
}

// The note under the name: the ledger's, else one moved in from the secret store (reduced to
// its summary); nothing when neither holds one.
ServiceResult<std::optional<json::Value>> upload_note(ConnectClient& client,
                                                      const std::string& name,
                                                      std::string_view sha256) {
    return take_upload_note(client, name, [sha256](const std::string& entry) -> ServiceResult<json::Value> {
        auto parsed = json::parse_json_value(entry);
        if (!parsed) {
            return std::unexpected(service_error(
                "Studio couldn't read the saved upload state. Refresh your submissions before trying "
                "again.",
                "storage"));
        }
        return upload_note_summary(*parsed, sha256);
    });
}

// The service knows the developer key once it lists it as active, or once the key marker says
// it was registered; otherwise it is registered now.
ServiceResult<void> make_key_known(ConnectClient& client, std::string_view account,
                                   std::string_view public_key) {
    const json::Value me = TRY(connect_request(client, "GET", "/dev/me", std::nullopt, true));
    const json::Value* keys = me.find("keys");
    if (keys == nullptr) {
        const json::Value* holder = me.find("account");
        keys = holder != nullptr ? holder->find("keys") : nullptr;
    }
    const std::string marker = key_marker_name(account, public_key);
    bool known = false;
    if (const json::Array* list = keys != nullptr ? keys->if_array() : nullptr) {
        known = key_is_active(*list, public_key);
    } else {
        known = TRY(read_upload_note(client, marker)).has_value();
    }
    if (known) {
        return {};
    }
    json::Object body;
    body.emplace("public_key", public_key);
    TRY(connect_request(client, "POST", "/dev/keys", json::Value(std::move(body)), true));
    note_upload(client, marker, json::Value(true));
    return {};
}

// A note already there: the service is asked what became of the upload; nothing is sent.
ServiceResult<json::Value> follow_note(ConnectClient& client, const std::string& name,
                                       const json::Value& note, std::string_view sha256) {
    if (const json::Value* id = note.find("id"); id != nullptr && id->is_string()) {
        return get_submission_request(client.store(), client.transport(), *id->if_string());
    }
    const json::Value listed = TRY(list_submissions_request(client.store(), client.transport()));
    const json::Value* submissions = listed.find("submissions");
    const json::Array* list = submissions != nullptr ? submissions->if_array() : nullptr;
    if (const json::Value* found = list != nullptr ? find_submission_by_sha256(*list, sha256)
                                                   : nullptr) {
        note_upload(client, name, upload_note_summary(*found, sha256));
        return *found;
    }
    return std::unexpected(service_error(
        "This file may already be on Connect. Refresh My submissions in a little while. Studio "
        "won't send it twice; if it never appears, contact gallery support before retrying this "
        "file.",
        "pending"));
}

}  // namespace

std::string upload_note_name(std::string_view account, std::string_view sha256) {
    return fmt::format("connect-upload-{}-{}", account, sha256);
}

std::string key_marker_name(std::string_view account, std::string_view public_key) {
    return fmt::format("connect-registered-{}-{}", account, public_key);
}

json::Value upload_note_summary(const json::Value& submission, std::string_view sha256) {
    json::Object note;
    note.emplace("sha256", sha256);
    for (const std::string_view member : {"id", "status"}) {
        if (const std::string* text = given_text(submission, member)) {
            note.emplace(std::string(member), *text);
        }
    }
    return json::Value(std::move(note));
}

const json::Value* find_submission_by_sha256(const json::Array& list, std::string_view sha256) {
    for (const json::Value& element : list) {
        const json::Value* digest = element.is_object() ? element.find("sha256") : nullptr;
        if (digest != nullptr && digest->is_string() && *digest->if_string() == sha256) {
            return &element;
        }
    }
    return nullptr;
}

MultipartParts multipart_form_parts(const PreparedSubmission& prepared,
                                    std::string_view boundary) {
    MultipartParts parts;
    const auto field = [&](std::string_view name, std::string_view value) {
        parts.head += fmt::format("--{}{}Content-Disposition: form-data; name=\"{}\"{}{}{}{}",
                                  boundary, crlf, name, crlf, crlf, value, crlf);
    };
    field("category", prepared.category);
    field("version", prepared.version);
    field("notes", prepared.notes);
    if (prepared.listed_id) {
        field("listed_id", *prepared.listed_id);
    }
    parts.head += fmt::format(
        "--{}{}Content-Disposition: form-data; name=\"file\"; filename=\"{}\"{}Content-Type: "
        "application/octet-stream{}{}",
        boundary, crlf, with_replacement_characters(prepared.signed_file.filename().string()), crlf,
        crlf, crlf);
    parts.tail = fmt::format("{}--{}--{}", crlf, boundary, crlf);
    return parts;
}

ServiceResult<json::Value> submit_prepared(ConnectClient& client, std::string_view prepared_id) {
    ConnectSession session = TRY(load_session(client.store()));
    const auto found = client.prepared().find(std::string(prepared_id));
    if (found == client.prepared().end()) {
        return std::unexpected(
            service_error("Check this file in Studio before submitting it.", "checks"));
    }
    const PreparedSubmission& prepared = found->second;
    if (prepared.account != session.account) {
        return std::unexpected(service_error(
            "Check the file again under your current developer account.", "signed_out"));
    }
    const std::string name = upload_note_name(session.account, prepared.sha256);
    const std::optional<json::Value> note = TRY(upload_note(client, name, prepared.sha256));
    if (note) {
        return follow_note(client, name, *note, prepared.sha256);
    }
    TRY(make_key_known(client, session.account, prepared.public_key));

    const std::optional<std::string> digest = file_sha256_hex(prepared.signed_file);
    if (!digest) {
        return std::unexpected(unreadable_file());
    }
    if (*digest != prepared.sha256) {
        return std::unexpected(
            service_error("The prepared file changed. Run the checks again.", "checks"));
    }
    const std::optional<std::string> boundary = random_boundary();
    if (!boundary) {
        return std::unexpected(unreadable_file());
    }
    const MultipartParts parts = multipart_form_parts(prepared, *boundary);
    const int fd = ::open(prepared.signed_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(unreadable_file());
    }
    std::unique_ptr<const int, FdClose> held(new int(fd));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::unexpected(unreadable_file());
    }
    json::Object pending;
    pending.emplace("sha256", prepared.sha256);
    pending.emplace("status", "checking");
    if (Result<void> noted = client.ledger().set(name, json::Value(std::move(pending))); !noted) {
        return std::unexpected(upload_notes_error(noted.error().message));
    }

    HttpPost request = authorized_request(client, "POST", "/gallery/submissions", session.token);
    OPENSSL_cleanse(session.token.data(), session.token.size());
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + *boundary);
    const uint64_t file_size = static_cast<uint64_t>(info.st_size);
    request.body_length = parts.head.size() + file_size + parts.tail.size();
    // The head, the file as it is read, then the tail; the file is never held whole.
    size_t head_sent = 0;
    uint64_t file_sent = 0;
    size_t tail_sent = 0;
    request.body_source = [&](char* into, size_t room) -> std::optional<size_t> {
        if (head_sent < parts.head.size()) {
            const size_t n = std::min(room, parts.head.size() - head_sent);
            std::copy_n(parts.head.data() + head_sent, n, into);
            head_sent += n;
            return n;
        }
        if (file_sent < file_size) {
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(room, file_size - file_sent));
            ssize_t got = -1;
            do {
                got = ::read(fd, into, wanted);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) {
                return std::nullopt;  // the file shrank or failed under the upload
            }
            file_sent += static_cast<uint64_t>(got);
            return static_cast<size_t>(got);
        }
        const size_t n = std::min(room, parts.tail.size() - tail_sent);
        std::copy_n(parts.tail.data() + tail_sent, n, into);
        tail_sent += n;
        return n;
    };
    const Result<HttpReply> outcome = client.send(request);
    OPENSSL_cleanse(request.headers.front().second.data(), request.headers.front().second.size());
    ServiceResult<json::Value> answer = read_connect_response(client.store(), outcome);
    if (answer) {
        if (given_text(*answer, "id") == nullptr) {
            return std::unexpected(service_error(
                "Connect received the file but didn't return its submission ID. Refresh My "
                "submissions before trying again.",
                "pending"));
        }
        note_upload(client, name, upload_note_summary(*answer, prepared.sha256));
        return answer;
    }
    const std::optional<uint16_t> status = answer.error().status;
    if (status && *status >= 400 && *status <= 499 && *status != 408) {
        if (Result<void> cleared = client.ledger().remove(name); !cleared) {
            upload_line(fmt::format("tandra: connect: couldn't clear {}: {}\n", name,
                                 cleared.error().message));
        }
    }
    return answer;
}

}  // namespace tandra::connect
