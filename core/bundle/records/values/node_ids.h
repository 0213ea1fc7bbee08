#pragma once
// The id maps the package code fills when it renames the nodes of a document it brings in.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"

namespace tandra::bundle {

using IdTexts = std::map<std::string, std::string>;

// A fresh time-ordered (version 7) id.
Uuid fresh_time_ordered_id();

// One entry per id in list order: the id's text to the text of a fresh time-ordered id. An id
// listed twice keeps the fresh id of its last place.
void fresh_ids_for(std::vector<Uuid> ids, IdTexts& into);

// For every element of each named array member of the document that is an object with string
// members "id" and "name": id to name, a later one replacing an earlier. Anything else passes.
void names_in_document_arrays(const json::Value& document, const std::vector<std::string>& members,
                              IdTexts& into);

// The per-element step: id to name when the value is such an object, else nothing.
void record_id_and_name(const json::Value& value, IdTexts& into);

}  // namespace tandra::bundle
