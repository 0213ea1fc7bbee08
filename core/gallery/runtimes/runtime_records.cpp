#include "gallery/runtimes/runtime_records.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include <fmt/format.h>

#include "base/file_text.h"
#include "gallery/gallery_fetch.h"
#include "gallery/gallery_index_rules.h"
#include "json/record_io.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string records_system_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// A JSON string as the records write it: \b \t \n \f \r, other control bytes as \u00xx, every
// other character (also "/" and non-ASCII) as it is.
void put_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string indent(int level) {
    return std::string(static_cast<size_t>(level) * 2, ' ');
}

// Members are written as "name": value, one a line; `put` writes one element of a list.
template <class T, class Put>
void put_list(std::string& out, const std::vector<T>& items, int level, Put put) {
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
        out += indent(level + 1);
        put(out, items[i], level + 1);
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    out += indent(level) + "]";
}

class Members {
  public:
    Members(std::string& out, int level) : out_(out), level_(level) { out_ += "{\n"; }
    void text(std::string_view name, std::string_view value) {
        start(name);
        put_string(out_, value);
    }
    void number(std::string_view name, uint64_t value) {
        start(name);
        out_ += std::to_string(value);
    }
    template <class T, class Put>
    void list(std::string_view name, const std::vector<T>& items, Put put) {
        start(name);
        put_list(out_, items, level_ + 1, put);
    }
    void end() { out_ += "\n" + indent(level_) + "}"; }

  private:
    void start(std::string_view name) {
        if (!first_) {
            out_ += ",\n";
        }
        first_ = false;
        out_ += indent(level_ + 1);
        put_string(out_, name);
        out_ += ": ";
    }
    std::string& out_;
    int level_;
    bool first_ = true;
};

void put_text(std::string& out, const std::string& text, int) {
    put_string(out, text);
}

std::expected<void, GalleryError> write_replacing(const std::filesystem::path& folder,
                                                  const std::string& temporary,
                                                  const std::string& name, std::string_view bytes) {
    const std::filesystem::path part = folder / temporary;
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(runtime_save_error(records_system_text(errno)));
    }
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int failure = errno;
            ::close(fd);
            return std::unexpected(runtime_save_error(records_system_text(failure)));
        }
        at += static_cast<size_t>(put);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        return std::unexpected(runtime_save_error(records_system_text(errno)));
    }
    if (::rename(part.c_str(), (folder / name).c_str()) != 0) {
        return std::unexpected(runtime_save_error(records_system_text(errno)));
    }
    return {};
}

}  // namespace

bool is_runtime_id(std::string_view id) {
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (const char c : id) {
        if (!(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

std::filesystem::path runtime_folder(const std::filesystem::path& plugins_folder,
                                     std::string_view plugin_id) {
    return plugins_folder / std::string(plugin_id) / ".data" / "runtime";
}

std::string runtime_terms_key(std::span<const bundle::Package> packages,
                              std::span<const std::string> license_texts) {
    std::string fed;
    for (size_t i = 0; i < packages.size(); ++i) {
        const bundle::Package& p = packages[i];
        fed += p.name + "\n" + p.version + "\n" + ascii_lowered(p.sha256) + "\n" +
               gallery_sha256_hex(i < license_texts.size() ? license_texts[i] : "") + "\n";
    }
    return gallery_sha256_hex(fed);
}

std::string rfc3339_text(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto days = floor<std::chrono::days>(time);
    const year_month_day date{days};
    if (static_cast<int>(date.year()) < 0 || static_cast<int>(date.year()) > 9999) {
        return {};
    }
    const auto in_day = duration_cast<nanoseconds>(time - days);
    const hh_mm_ss clock{in_day};
    std::string text =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                    static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                    clock.hours().count(), clock.minutes().count(), clock.seconds().count());
    const auto fraction = clock.subseconds().count();
    if (fraction != 0) {
        std::string digits = fmt::format("{:09}", fraction);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text + "Z";
}

std::string now_rfc3339() {
    return rfc3339_text(std::chrono::system_clock::now());
}

std::string write_receipt_json(const Receipt& receipt) {
    std::string out;
    Members m(out, 0);
    m.text("plugin", receipt.plugin);
    m.text("pluginVersion", receipt.plugin_version);
    m.text("runtime", receipt.runtime);
    m.text("platform", receipt.platform);
    m.text("key", receipt.key);
    m.text("acceptedAt", receipt.accepted_at);
    m.text("installedAt", receipt.installed_at);
    m.list("packages", receipt.packages, [](std::string& o, const ReceiptPackage& p, int level) {
        Members pm(o, level);
        pm.text("name", p.name);
        pm.text("version", p.version);
        pm.text("url", p.url);
        pm.text("sha256", p.sha256);
        pm.number("bytes", p.bytes);
        pm.end();
    });
    m.list("files", receipt.files, [](std::string& o, const ReceiptFile& f, int level) {
        Members fm(o, level);
        fm.text("path", f.path);
        fm.number("bytes", f.bytes);
        fm.end();
    });
    m.end();
    return out;
}

std::string write_accepted_json(const Accepted& accepted) {
    std::string out;
    Members m(out, 0);
    m.list("accepted", accepted.accepted, [](std::string& o, const AcceptedTerms& a, int level) {
        Members am(o, level);
        am.text("runtime", a.runtime);
        am.text("key", a.key);
        am.text("at", a.at);
        am.list("packages", a.packages, put_text);
        am.end();
    });
    m.end();
    return out;
}

std::vector<ReceiptPackage> receipt_packages(std::span<const bundle::Package> packages) {
    std::vector<ReceiptPackage> out;
    for (const bundle::Package& p : packages) {
        out.push_back(ReceiptPackage{p.name, p.version, p.url, ascii_lowered(p.sha256), p.bytes});
    }
    return out;
}

std::vector<ReceiptFile> receipt_files(std::span<const UnpackedFile> files) {
    std::vector<ReceiptFile> out;
    for (const UnpackedFile& f : files) {
        out.push_back(ReceiptFile{f.path, f.bytes});
    }
    return out;
}

std::vector<AcceptedTerms> read_accepted_terms(const std::filesystem::path& plugins_folder,
                                               std::string_view plugin_id) {
    const auto text = read_file_text(runtime_folder(plugins_folder, plugin_id) / "accepted.json");
    if (!text) {
        return {};
    }
    auto accepted = json::read_text<Accepted>(*text);
    return accepted ? std::move(accepted->accepted) : std::vector<AcceptedTerms>();
}

std::optional<std::string> find_acceptance(const std::filesystem::path& plugins_folder,
                                           std::string_view plugin_id, std::string_view runtime,
                                           std::string_view key) {
    for (AcceptedTerms& terms : read_accepted_terms(plugins_folder, plugin_id)) {
        if (terms.runtime == runtime && terms.key == key) {
            return std::move(terms.at);
        }
    }
    return std::nullopt;
}

std::expected<void, GalleryError> record_runtime_acceptance(
    const std::filesystem::path& plugins_folder, std::string_view plugin_id,
    std::string_view runtime, std::string_view key, std::string_view current_key,
    std::span<const bundle::Package> packages) {
    if (key != current_key) {
        return std::unexpected(
            GalleryTerms{"The license terms changed since they were shown; read them again."});
    }
    Accepted accepted{read_accepted_terms(plugins_folder, plugin_id)};
    std::erase_if(accepted.accepted, [&](const AcceptedTerms& terms) {
        return terms.runtime == runtime && terms.key == key;
    });
    AcceptedTerms entry{std::string(runtime), std::string(key), now_rfc3339(), {}};
    for (const bundle::Package& p : packages) {
        entry.packages.push_back(p.name + " " + p.version);
    }
    accepted.accepted.push_back(std::move(entry));
    const std::filesystem::path folder = runtime_folder(plugins_folder, plugin_id);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected(runtime_save_error(error.message()));
    }
    return write_replacing(folder, ".accepted.json.part", "accepted.json",
                           write_accepted_json(accepted));
}

std::optional<Receipt> read_runtime_receipt(const std::filesystem::path& plugins_folder,
                                            std::string_view plugin_id, std::string_view runtime) {
    if (!is_runtime_id(runtime)) {
        return std::nullopt;
    }
    const auto text = read_file_text(runtime_folder(plugins_folder, plugin_id) /
                                     std::string(runtime) / "VERSION.json");
    if (!text) {
        return std::nullopt;
    }
    auto receipt = json::read_text<Receipt>(*text);
    if (!receipt) {
        return std::nullopt;
    }
    return std::move(*receipt);
}

std::expected<bool, GalleryError> remove_runtime(const std::filesystem::path& plugins_folder,
                                                 std::string_view plugin_id,
                                                 std::string_view runtime) {
    if (!is_runtime_id(runtime)) {
        return std::unexpected(GalleryOther{"\"" + std::string(runtime) + "\" isn't a runtime id"});
    }
    if (!is_reverse_dns_id(plugin_id)) {
        return std::unexpected(
            GalleryOther{"\"" + std::string(plugin_id) + "\" isn't a plugin id"});
    }
    const std::filesystem::path target =
        runtime_folder(plugins_folder, plugin_id) / std::string(runtime);
    struct stat attributes {};
    if (::lstat(target.c_str(), &attributes) != 0) {
        return false;
    }
    std::error_code error;
    std::filesystem::remove_all(target, error);
    if (error) {
        return std::unexpected(runtime_save_error(error.message()));
    }
    return true;
}

}  // namespace tandra
