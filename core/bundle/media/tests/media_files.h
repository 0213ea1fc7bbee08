#pragma once
// A scratch folder for the media tests and the collection documents they walk.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bundle/records/values/bundle_reading.h"
#include "json/value.h"

namespace tandra::bundle::testing {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view what)
        : path_(std::filesystem::temp_directory_path() /
                ("tandra-" + std::string(what) + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path path_;
};

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A source named `name` whose settings hold one path property per text, in order ("p0", "p1"...).
inline json::Value source_with_paths(std::string_view name, const std::vector<std::string>& paths,
                                     std::optional<std::string> owner = std::nullopt) {
    json::Object values;
    for (size_t i = 0; i < paths.size(); ++i) {
        values.emplace("p" + std::to_string(i), json::Object{{"t", "path"}, {"v", paths[i]}});
    }
    json::Object source{{"name", std::string(name)},
                        {"props", json::Object{{"values", std::move(values)}}}};
    if (owner) {
        source.emplace("owner", *owner);
    }
    return source;
}

// A source whose "files" list holds the texts.
inline json::Value source_with_list(std::string_view name, const std::vector<std::string>& files) {
    json::Array list;
    for (const std::string& file : files) {
        list.emplace_back(file);
    }
    return json::Object{
        {"name", std::string(name)},
        {"props", json::Object{{"values", json::Object{{"files", json::Object{{"t", "opaque"},
                                                                             {"v", std::move(list)}}}}}}}};
}

inline json::Value collection_of(json::Array sources, json::Value transition = nullptr) {
    json::Object document{{"sources", std::move(sources)}};
    if (!transition.is_null()) {
        document.emplace("transition", std::move(transition));
    }
    return document;
}

inline json::Array& sources_of(json::Value& document) {
    return std::get<json::Array>(document.if_object()->find("sources")->second.data);
}

// The texts of source `index`'s path properties, or of its files list.
inline std::vector<std::string> texts_of(const json::Value& document, size_t index) {
    std::vector<std::string> out;
    const json::Value& source = document.find("sources")->if_array()->at(index);
    for (const auto& [key, property] : *source.find("props")->find("values")->if_object()) {
        const json::Value& value = *property.find("v");
        if (const std::string* text = value.if_string()) {
            out.push_back(*text);
        } else if (const json::Array* list = value.if_array()) {
            for (const json::Value& element : *list) {
                out.push_back(*element.if_string());
            }
        }
    }
    return out;
}

}  // namespace tandra::bundle::testing
