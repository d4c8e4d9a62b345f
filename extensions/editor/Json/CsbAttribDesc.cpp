/*
 * Looks up an attribute's name in the loader's string pool; the loader must not be null.
 */
#include "extensions/editor/Json/CsbAttribDesc.h"

#include "extensions/editor/Json/CsbLoader.h"

namespace wick {
namespace extension {

const char* CsbAttribDesc::GetName(const CsbLoader* loader) const {
    return loader->stringAt(nameOffset());
}

}  // namespace extension
}  // namespace wick
