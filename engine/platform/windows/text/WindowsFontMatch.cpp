// Fonts on Windows: the faces Windows lists as installed (the registry's
// Fonts keys, the machine's and the user's), a bare file name standing in
// the fonts folder (FOLDERID_Fonts, %WINDIR%\Fonts). A name Windows lacks
// gets an alias (Helvetica -> Arial) or the default sans face; a code point
// the text's face lacks gets the faces Windows ships for its script, best
// first. The game's own faces, named by file, are read before any of these.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/host/text/HostFontMatch.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

namespace {

struct Installed {
    std::string name;  // as listed: "Arial Bold", "MS Gothic"
    std::string file;  // a whole path, '/' between folders
};

std::string fontsFolder() {
    wchar_t* path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path)) && path) {
        folder = WindowsText::enginePath(path);
    }
    CoTaskMemFree(path);
    if (folder.empty()) {
        const std::string windows = WindowsText::environment("WINDIR");
        folder = windows.empty() ? std::string() : WindowsText::enginePath(WindowsText::wide(windows)) + "/Fonts";
    }
    return folder;
}

bool endsWithNoCase(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

bool isScalable(const std::string& file) {
    return endsWithNoCase(file, ".ttf") || endsWithNoCase(file, ".otf") || endsWithNoCase(file, ".ttc");
}

// One registry key's faces: "Name (TrueType)" -> "file.ttf" (in the fonts
// folder) or a whole path; a collection's value names each face in it,
// joined by " & ". Bitmap faces (.fon) are left out: FreeType draws them
// at their one size.
void readKey(HKEY root, const std::string& folder, std::vector<Installed>* faces) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLength = 512;
        wchar_t data[1024];
        DWORD dataBytes = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG got = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                       &dataBytes);
        if (got == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (got != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        std::string file = WindowsText::enginePath(data);
        if (file.empty() || !isScalable(file)) {
            continue;
        }
        if (file.find('/') == std::string::npos) {
            file = folder + "/" + file;
        }
        std::string listed = WindowsText::utf8(std::wstring(name, nameLength));
        const size_t paren = listed.rfind(" (");
        if (paren != std::string::npos) {
            listed.erase(paren);
        }
        for (size_t at = 0; at <= listed.size();) {
            size_t amp = listed.find(" & ", at);
            if (amp == std::string::npos) {
                amp = listed.size();
            }
            faces->push_back(Installed{listed.substr(at, amp - at), file});
            at = amp + 3;
        }
    }
    RegCloseKey(key);
}

const std::vector<Installed>& installed() {
    static std::vector<Installed> faces;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string folder = fontsFolder();
        // The user's own first: a face of the same name there is the one
        // Windows draws for that user.
        readKey(HKEY_CURRENT_USER, folder, &faces);
        readKey(HKEY_LOCAL_MACHINE, folder, &faces);
    });
    return faces;
}

const Installed* find(const std::string& name) {
    for (const Installed& face : installed()) {
        if (strcasecmp(face.name.c_str(), name.c_str()) == 0) {
            return &face;
        }
    }
    return nullptr;
}

// The family's face in the style ("Bold", "Italic"; none or "Regular" for
// the plain one).
const Installed* findStyled(const std::string& family, const char* style) {
    if (style && *style && strcasecmp(style, "Regular") != 0) {
        return find(family + " " + style);
    }
    const Installed* plain = find(family);
    return plain ? plain : find(family + " Regular");
}

// What a name Windows has no face of stands for, each list best first.
const char* const kSans[] = {"Segoe UI", "Arial", "Tahoma", "Microsoft Sans Serif", "Verdana", "DejaVu Sans", nullptr};
const char* const kSerif[] = {"Times New Roman", "Georgia", "Cambria", "DejaVu Serif", nullptr};
// Helvetica's metric twins first, as fontconfig answers it on Linux.
const char* const kHelvetica[] = {"Arial",    "Nimbus Sans", "NimbusSans-Regular", "Liberation Sans",
                                  "Segoe UI", "Tahoma",      "DejaVu Sans",        nullptr};
const char* const kMono[] = {"Consolas", "Courier New", "Lucida Console", "DejaVu Sans Mono", nullptr};
struct Alias {
    const char* name;
    const char* const* faces;
};
const Alias kAliases[] = {
    {"sans-serif", kSans}, {"sans", kSans},          {"system-ui", kSans}, {"Helvetica", kHelvetica},
    {"Helvetica Neue", kHelvetica}, {"Nimbus Sans", kHelvetica}, {"serif", kSerif},    {"Times", kSerif},
    {"monospace", kMono},  {"mono", kMono},          {"Courier", kMono},
};

const Installed* firstOf(const char* const* families, const char* style, std::string* family) {
    for (; *families; ++families) {
        if (const Installed* face = findStyled(*families, style)) {
            *family = *families;
            return face;
        }
    }
    return nullptr;
}

// The faces Windows ships for a script (and, after them, the free faces a
// Windows machine often has for it), best first.
struct Script {
    uint32_t first;
    uint32_t last;
    const char* faces[6];
};
const Script kScripts[] = {
    {0x0370, 0x052F, {"Segoe UI", "Arial", "Tahoma", "DejaVu Sans"}},                     // Greek, Cyrillic
    {0x0590, 0x05FF, {"Segoe UI", "Arial", "David", "Tahoma", "DejaVu Sans"}},            // Hebrew
    {0x0600, 0x08FF, {"Segoe UI", "Arial", "Tahoma", "Noto Sans Arabic", "DejaVu Sans"}}, // Arabic
    {0x0900, 0x097F, {"Nirmala UI", "Mangal", "Noto Sans Devanagari", "Lohit Devanagari"}},
    {0x0E00, 0x0E7F, {"Leelawadee UI", "Leelawadee", "Tahoma", "Noto Sans Thai"}},
    {0x1100, 0x11FF, {"Malgun Gothic", "Gulim", "Noto Sans CJK KR"}},                     // Hangul
    {0x2E80, 0x30FF, {"Yu Gothic", "Meiryo", "MS Gothic", "Microsoft YaHei", "SimSun", "WenQuanYi Micro Hei"}},
    {0x3100, 0x312F, {"Microsoft JhengHei", "Microsoft YaHei", "SimSun", "WenQuanYi Micro Hei"}},  // Bopomofo
    {0x3130, 0x318F, {"Malgun Gothic", "Gulim", "Noto Sans CJK KR"}},
    {0x3400, 0x9FFF, {"Microsoft YaHei", "Yu Gothic", "SimSun", "MS Gothic", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}},
    {0xAC00, 0xD7AF, {"Malgun Gothic", "Gulim", "Noto Sans CJK KR"}},
    {0xFB1D, 0xFB4F, {"Segoe UI", "Arial", "Tahoma", "DejaVu Sans"}},                     // Hebrew forms
    {0xFB50, 0xFEFF, {"Segoe UI", "Arial", "Tahoma", "Noto Sans Arabic", "DejaVu Sans"}}, // Arabic forms
    {0xFF00, 0xFFEF, {"Microsoft YaHei", "Yu Gothic", "MS Gothic", "SimSun", "WenQuanYi Micro Hei"}},
    {0x1F300, 0x1FAFF, {"Segoe UI Emoji", "Segoe UI Symbol"}},
};

}  // namespace

bool hostMatchFont(const char* family, const char* style, HostFontMatch* out, const char* postscript) {
    const std::string name = family ? family : postscript ? postscript : "";
    std::string answered = name;
    const Installed* face = name.empty() ? nullptr : findStyled(name, family ? style : nullptr);
    for (const Alias& alias : kAliases) {
        if (!face && strcasecmp(alias.name, name.c_str()) == 0) {
            face = firstOf(alias.faces, style, &answered);
        }
    }
    if (!face) {
        face = firstOf(kSans, nullptr, &answered);
    }
    if (!face) {
        // None of the usual faces: the first Windows lists.
        if (installed().empty()) {
            return false;
        }
        face = &installed().front();
        answered = face->name;
    }
    out->file = face->file;
    out->family = answered;
    // Windows lists faces by their full names: the PostScript name is
    // made as fonts name theirs (no spaces, the style after a dash).
    std::string compact;
    for (char c : answered) {
        if (c != ' ') {
            compact += c;
        }
    }
    out->postscript = style && *style && family ? compact + "-" + style : compact;
    return true;
}

void hostFontFilesForChar(uint32_t cp, std::vector<std::string>* files, int most) {
    const char* const* faces = nullptr;
    for (const Script& script : kScripts) {
        if (cp >= script.first && cp <= script.last) {
            faces = script.faces;
            break;
        }
    }
    std::vector<const char*> order;
    if (faces) {
        for (int i = 0; i < 6 && faces[i]; ++i) {
            order.push_back(faces[i]);
        }
    }
    for (int i = 0; kSans[i]; ++i) {
        order.push_back(kSans[i]);
    }
    for (const char* family : order) {
        if (static_cast<int>(files->size()) >= most) {
            break;
        }
        const Installed* face = findStyled(family, nullptr);
        if (face && std::find(files->begin(), files->end(), face->file) == files->end()) {
            files->push_back(face->file);
        }
    }
}

}  // namespace wick
