#pragma once
// The gallery requests of the front end's gallery and developer dialogs, keyed by "op": setting
// up the process-wide client, the cached and refreshed index, revocations, pictures and package
// downloads with the studio-version check. Every answer is an object; failures of the gallery
// carry "error" and "error_kind".

#include <string>

#include "gallery/gallery_client.h"
#include "gallery/gallery_error.h"
#include "json/value.h"

namespace tandra {

// The gallery service's own address and signing key, used when nothing else is given.
inline constexpr std::string_view built_in_gallery_base = "https://gallery.tandra.studio";
Ed25519PublicKey built_in_gallery_key();

// {"error": the text, "error_kind": the kind word}.
json::Value gallery_error_json(const GalleryError& error);

// The studio version of the latest "configure" (empty before one, or when it gave none).
std::string gallery_studio_version();

// The answer to one request; an op it doesn't know is {"error": "unknown gallery op \"<op>\""}.
json::Value gallery_answer(const json::Value& request);

}  // namespace tandra
