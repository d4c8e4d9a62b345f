#pragma once

#include <rapidjson/document.h>

#include <cstddef>

namespace wick {
namespace extension {

// The one way every editor file's JSON text is parsed: exactly `length`
// bytes (no terminator needed, none looked for), with rapidjson's iterative
// parser so that nesting depth costs heap rather than stack, into the
// document's memory-pool allocator (whose values are freed without walking
// the tree). True when the text parsed; on failure the document is left
// null, from which every JsonDictionaryHelper getter answers its default.
bool parseJsonText(rapidjson::Document& document, const char* text, size_t length);

}  // namespace extension
}  // namespace wick
