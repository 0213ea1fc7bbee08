#pragma once
// Part of every precompiled test header. A precompiled header records the absolute paths of the
// headers it holds, so one made in another checkout of the tree would not match this one's
// headers; the compiler cache, which sees paths relative to its base folder, could still hand it
// over. This path, spelled out in the header's text, keeps the cache's entries of two checkouts
// apart.
inline constexpr const char tandra_precompiled_header_root[] = __FILE__;
