/*
 * Checks that a name stays inside the data folder, then writes the pixels there as a PNG and hands
 * back the path, with an empty string standing for either kind of failure.
 */
#include "engine/render/wkSavePicture.h"

#include <cerrno>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

bool wkIsDataFolderFileName(const char* who, const char* name) {
    // A null name becomes an empty string here and is refused, so the save below can append name
    // without testing it again.
    const std::string file = name ? name : "";
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) {
        WKLog("%s: %s is not a file name in the data folder (no folders, not empty)", who,
              HostQuote::quoted(file).c_str());
        return false;
    }
    return true;
}

std::string wkSavePictureToDataFolder(const char* who, const char* name, const uint8_t* rgba, int width, int height) {
    if (!wkIsDataFolderFileName(who, name)) {
        return std::string();
    }
    // No separator is added, so the writable path has to end in one.
    const std::string path = WKFileUtils::sharedFileUtils()->getWritablePath() + name;
    if (!wkSavePixelsAsPNG(path, rgba, width, height)) {
        WKLog("%s: %s could not be written: %s", who, HostQuote::quoted(path).c_str(),
              HostFileWriter::failureReason(errno).c_str());
        return std::string();
    }
    return path;
}

}  // namespace wick
