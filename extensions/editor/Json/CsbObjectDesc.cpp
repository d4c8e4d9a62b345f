/*
 * Hands each stored offset to the loader, which knows the body's bounds; no resolved pointer is
 * kept in the record.
 */
#include "extensions/editor/Json/CsbObjectDesc.h"

#include "extensions/editor/Json/CsbLoader.h"

namespace wick {
namespace extension {

const char* CsbObjectDesc::GetName(const CsbLoader* loader) const {
    return loader->stringAt(nameOffset());
}

const CsbAttribDesc* CsbObjectDesc::GetAttribDescArray(const CsbLoader* loader) const {
    return loader->attribDescAtOffset(attribListOffset());
}

}  // namespace extension
}  // namespace wick
