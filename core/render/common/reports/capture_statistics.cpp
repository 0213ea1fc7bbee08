#include "render/common/reports/capture_statistics.h"

#include "json/write.h"

namespace tandra::render {

namespace {

std::string_view path_of(uint8_t on_card) {
    return on_card != 0 ? path_gpu : path_cpu;
}

// Writes `"key":` with a comma before every member but the first.
class RowWriter {
  public:
    explicit RowWriter(std::string& out) : out_(out) { out_.push_back('{'); }
    ~RowWriter() { out_.push_back('}'); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void text(std::string_view key, std::string_view value) {
        this->key(key);
        json::append_string(out_, value);
    }
    void count(std::string_view key, uint64_t value) {
        this->key(key);
        json::append_u64(out_, value);
    }
    void number(std::string_view key, double value) {
        this->key(key);
        json::append_f64(out_, value);  // null when not finite
    }
    void flag(std::string_view key, bool value) {
        this->key(key);
        out_ += value ? "true" : "false";
    }

  private:
    void key(std::string_view key) {
        if (!first_) {
            out_.push_back(',');
        }
        first_ = false;
        json::append_string(out_, key);
        out_.push_back(':');
    }

    std::string& out_;
    bool first_ = true;
};

}  // namespace

namespace {

// The members a page's and a screen's rows both start from.
template <typename Row, typename Record>
std::vector<Row> starting_rows(std::vector<Record> table) {
    std::vector<Row> rows;
    rows.reserve(table.size());
    for (Record& record : table) {
        Row row;
        row.id = record.id;
        row.name = std::move(record.name);
        row.path = path_of(record.on_card);
        row.uploaded = record.uploaded;
        row.upload_bytes = record.upload_bytes;
        row.upload_ms = record.upload_ms;
        if constexpr (requires { record.upload_max_ms; }) {
            row.upload_max_ms = record.upload_max_ms;
        }
        row.latency_ms = record.latency_ms;
        row.latency_max_ms = record.latency_max_ms;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::vector<WebRow> web_rows(std::vector<PageUploadRecord> table) {
    return starting_rows<WebRow>(std::move(table));
}

std::vector<ScreenRow> screen_rows(std::vector<ScreenUploadRecord> table) {
    return starting_rows<ScreenRow>(std::move(table));
}

void append_web_row(std::string& out, const WebRow& row) {
    RowWriter w(out);
    w.text("name", row.name);
    w.text("path", row.path);
    w.count("drawn", row.drawn);
    w.count("sent", row.sent);
    w.count("sent_gpu", row.sent_gpu);
    w.count("skipped", row.skipped);
    w.count("cpu_bytes", row.cpu_bytes);
    w.number("copy_ms", row.copy_ms);
    w.number("copy_max_ms", row.copy_max_ms);
    w.count("uploaded", row.uploaded);
    w.count("upload_bytes", row.upload_bytes);
    w.number("upload_ms", row.upload_ms);
    w.number("latency_ms", row.latency_ms);
    w.number("latency_max_ms", row.latency_max_ms);
    w.flag("paused", row.paused);
    w.count("unchanged", row.unchanged);
    w.count("parts", row.parts);
}

void append_screen_row(std::string& out, const ScreenRow& row) {
    RowWriter w(out);
    w.text("name", row.name);
    w.text("path", row.path);
    w.text("why", row.why);
    w.count("grabbed", row.grabbed);
    w.count("sent", row.sent);
    w.count("sent_gpu", row.sent_gpu);
    w.count("skipped", row.skipped);
    w.count("cpu_bytes", row.cpu_bytes);
    w.number("copy_ms", row.copy_ms);
    w.number("copy_max_ms", row.copy_max_ms);
    w.count("uploaded", row.uploaded);
    w.count("upload_bytes", row.upload_bytes);
    w.number("upload_ms", row.upload_ms);
    w.number("upload_max_ms", row.upload_max_ms);
    w.number("latency_ms", row.latency_ms);
    w.number("latency_max_ms", row.latency_max_ms);
    w.text("mode", row.mode);
    w.number("full", row.full);
    w.number("trickle_s", row.trickle_s);
    w.number("rest", row.rest);
}

}  // namespace tandra::render
