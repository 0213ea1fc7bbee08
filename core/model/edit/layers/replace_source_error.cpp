#include "model/edit/layers/replace_source_error.h"

namespace tandra {
namespace {

using namespace replace_source_errors;

struct DisplayText {
    std::string operator()(const NoLayer& e) const {
        return "there's no layer " + uuid_text(e.layer);
    }
    std::string operator()(const Divider&) const { return "a divider shows nothing to replace"; }
    std::string operator()(const NoSource& e) const {
        return "there's no source " + uuid_text(e.source);
    }
    std::string operator()(const AlreadyShown&) const {
        return "the layer already shows that source";
    }
    std::string operator()(const LibraryItem&) const {
        return "that source is an item of a library; it shows only there";
    }
    std::string operator()(const Refused& e) const { return e.message; }
};

}  // namespace

std::string replace_source_error_text(const ReplaceSourceError& error) {
    return std::visit(DisplayText{}, error);
}

}  // namespace tandra
