#include "model/records/values/alias_entry.h"

namespace tandra {

AliasKey alias_key(const AliasEntry& entry) {
    return AliasKey{entry.name_space, name_key(entry.name), entry.name};
}

}  // namespace tandra
