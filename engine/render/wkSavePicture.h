#pragma once

#include <cstdint>
#include <string>

namespace wick {

// Writes RGBA pixels (bottom row first, as GL reads them) as a PNG file
// named name in the program's data folder (WKFileUtils::getWritablePath),
// whole or not at all, as every file of the engine is written
// (wkSavePixelsAsPNG). The path written; empty, with a line starting with
// who and saying why, for a name that is empty or names another folder
// ("/", "." or ".."), or a file that cannot be written.
std::string wkSavePictureToDataFolder(const char* who, const char* name, const uint8_t* rgba, int width, int height);
// Whether name may name a file of the data folder (the check above, logged).
bool wkIsDataFolderFileName(const char* who, const char* name);

}  // namespace wick
