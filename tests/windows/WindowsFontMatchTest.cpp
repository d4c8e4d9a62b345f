// Fonts on Windows, run under wine: the faces Windows lists (wine lists the
// machine's own, DejaVu, WenQuanYi and Lohit among them, by whole paths), a
// face installed into the fonts folder by its bare file name, the default
// for a name Windows lacks, and the faces for a script the text's own lacks.
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "engine/platform/host/text/HostFontMatch.h"
#include "engine/platform/windows/text/WindowsText.h"

using namespace wick;

namespace {

const wchar_t* const kFontsKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::string fontsFolder() {
    wchar_t* path = nullptr;
    EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path)));
    const std::string folder = path ? WindowsText::enginePath(path) : std::string();
    CoTaskMemFree(path);
    return folder;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool anyEndsWith(const std::vector<std::string>& files, const std::string& tail) {
    for (const std::string& file : files) {
        if (endsWith(file, tail)) {
            return true;
        }
    }
    return false;
}

// A face installed for this user into the fonts folder, as an installer
// puts one there: its file by bare name. Gone again after the test.
class InstalledFace {
public:
    InstalledFace(const std::string& from, const std::string& file) : m_path(fontsFolder() + "/" + file) {
        copied = CopyFileW(WindowsText::wide(from).c_str(), WindowsText::wide(m_path).c_str(), FALSE) != 0;
        HKEY key = nullptr;
        listed = RegCreateKeyExW(HKEY_CURRENT_USER, kFontsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
                     ERROR_SUCCESS;
        if (listed) {
            const std::wstring data = WindowsText::wide(file);
            listed = RegSetValueExW(key, L"Wick Test Face (TrueType)", 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(data.c_str()),
                                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
            RegCloseKey(key);
        }
    }
    ~InstalledFace() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kFontsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"Wick Test Face (TrueType)");
            RegCloseKey(key);
        }
        DeleteFileW(WindowsText::wide(m_path).c_str());
    }
    const std::string& path() const { return m_path; }
    bool copied = false;
    bool listed = false;

private:
    std::string m_path;
};

}  // namespace

// One test: Windows' list is read once a process.
TEST(WindowsFontMatch, FacesWindowsListsTheFontsFolderAndScripts) {
    const std::string dejavu = "Z:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    InstalledFace face(dejavu, "wick-test-face.ttf");
    ASSERT_TRUE(face.copied) << face.path();
    ASSERT_TRUE(face.listed);

    HostFontMatch match;
    ASSERT_TRUE(hostMatchFont("Wick Test Face", nullptr, &match));
    EXPECT_EQ(match.file, face.path());
    EXPECT_EQ(match.family, "Wick Test Face");

    ASSERT_TRUE(hostMatchFont("dejavu sans", "Bold", &match));
    EXPECT_TRUE(endsWith(match.file, "/dejavu/DejaVuSans-Bold.ttf")) << match.file;

    // A name Windows lacks: the default sans face, the same as asked for.
    HostFontMatch sans;
    ASSERT_TRUE(hostMatchFont("sans-serif", nullptr, &sans));
    EXPECT_FALSE(sans.file.empty());
    ASSERT_TRUE(hostMatchFont("No Such Face Anywhere", nullptr, &match));
    EXPECT_EQ(match.file, sans.file);
    EXPECT_NE(match.family, "No Such Face Anywhere");

    // A script's faces, best first, each file once.
    struct Case {
        uint32_t cp;
        const char* file;
    } cases[] = {
        {0x4E2D, "/wqy/wqy-microhei.ttc"},               // 中
        {0x0915, "/Lohit-Devanagari.ttf"},               // क
        {0x0627, "/dejavu/DejaVuSans.ttf"},              // ا
    };
    for (const Case& c : cases) {
        std::vector<std::string> files;
        hostFontFilesForChar(c.cp, &files);
        EXPECT_TRUE(anyEndsWith(files, c.file)) << std::hex << c.cp << ": " << testing::PrintToString(files);
        std::vector<std::string> one;
        hostFontFilesForChar(c.cp, &one, 1);
        EXPECT_EQ(one.size(), 1u);
    }
}
