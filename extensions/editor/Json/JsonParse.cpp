#include "extensions/editor/Json/JsonParse.h"

namespace wick {
namespace extension {

bool parseJsonText(rapidjson::Document& document, const char* text, size_t length) {
    if (!text) {
        document.SetNull();
        return false;
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (document.HasParseError()) {
        // Whatever was built before the error goes; the readers see null.
        document.SetNull();
        return false;
    }
    return true;
}

}  // namespace extension
}  // namespace wick
