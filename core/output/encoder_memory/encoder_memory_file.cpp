#include "output/encoder_memory/encoder_memory_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string path_text(const fs::path& path) { return path.string(); }

// Reads the "stalled" array element by element: each element's text is first checked as JSON
// (which finds its end), then read as a record on its own, so a bad record is dropped alone.
Result<std::vector<Stalled>> read_document(std::string_view text,
                                           std::vector<std::string>& problems) {
    json::TextReader reader(text);
    auto fault = [](const json::ReadError& e) { return fail(e.text()); };
    if (auto begun = reader.begin_object(); !begun) {
        return fault(begun.error());
    }
    std::vector<Stalled> stalled;
    while (true) {
        auto key = reader.next_key();
        if (!key) {
            return fault(key.error());
        }
        if (!*key) {
            break;
        }
        if (**key != "stalled") {
            if (auto skipped = reader.skip_value(); !skipped) {
                return fault(skipped.error());
            }
            continue;
        }
        if (reader.peek() != json::Next::array) {
            if (auto skipped = reader.skip_value(); !skipped) {
                return fault(skipped.error());
            }
            problems.push_back("\"stalled\" is not a list; no record was read");
            continue;
        }
        stalled.clear();
        if (auto begun = reader.begin_array(); !begun) {
            return fault(begun.error());
        }
        for (size_t index = 0;; ++index) {
            auto more = reader.array_has_next();
            if (!more) {
                return fault(more.error());
            }
            if (!*more) {
                break;
            }
            const size_t start = reader.offset();
            if (auto skipped = reader.skip_value(); !skipped) {
                return fault(skipped.error());
            }
            auto record = json::read_text<Stalled>(text.substr(start, reader.offset() - start));
            if (record) {
                stalled.push_back(std::move(*record));
            } else {
                // The position inside the record's own text would mislead; its number tells.
                problems.push_back("record " + std::to_string(index + 1) +
                                   " dropped: " + record.error().message);
            }
        }
    }
    if (auto finished = reader.finish(); !finished) {
        return fault(finished.error());
    }
    return stalled;
}

}  // namespace

fs::path encoder_memory_path(const fs::path& data_folder) {
    if (const char* path = std::getenv("TANDRA_ENCODER_MEMORY")) {
        return fs::path(path);
    }
    return data_folder / "hardware-encoders.json";
}

EncoderMemory encoder_memory_read(const fs::path& path) {
    EncoderMemory memory;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (fs::exists(path, ec)) {
            memory.problems.push_back("couldn't open " + path_text(path) + ": " +
                                      std::strerror(errno));
        }
        return memory;
    }
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    Result<std::vector<Stalled>> read = read_document(text.str(), memory.problems);
    if (read) {
        memory.stalled = std::move(*read);
        return memory;
    }
    fs::path aside = path;
    aside += ".damaged";
    std::error_code ec;
    fs::rename(path, aside, ec);
    memory.problems.push_back(path_text(path) + " does not read (" + read.error().message +
                              (ec ? "); it could not be moved aside: " + ec.message()
                                  : "); it was moved to " + path_text(aside)));
    return memory;
}

json::Value stalled_to_json(const Stalled& record) {
    json::Object out;
    out.emplace("encoder", record.encoder);
    out.emplace("card", record.card);
    out.emplace("pci", record.pci ? json::Value(*record.pci) : json::Value());
    out.emplace("driver", record.driver);
    out.emplace("why", record.why);
    out.emplace("when", record.when);
    return json::Value(std::move(out));
}

std::string encoder_memory_text(const std::vector<Stalled>& stalled) {
    json::Array records;
    records.reserve(stalled.size());
    for (const Stalled& s : stalled) {
        records.push_back(stalled_to_json(s));
    }
    json::Object document;
    document.emplace("stalled", std::move(records));
    return json::to_pretty_text(json::Value(std::move(document)));
}

Result<void> encoder_memory_write(const fs::path& path, const std::vector<Stalled>& stalled) {
    const std::string failed = "couldn't write the encoder memory " + path_text(path) + ": ";
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            return fail(failed + ec.message());
        }
    }
    fs::path temporary = path;
    temporary.replace_extension(".json.tmp");
    const std::string text = encoder_memory_text(stalled);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return fail(failed + "the temporary file could not be written");
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(failed + ec.message());
    }
    return {};
}

}  // namespace tandra
