/*
 * Turns the text of a bitmap-font description into tables of glyphs and kerning pairs, and keeps
 * the parsed results in one process-wide dictionary keyed by file name. A load asks the dictionary
 * first; on a miss, create runs initWithFNTfile, and parseConfigFile cuts the text into lines that
 * parseLine hands to the parser for their kind. Those parsers fetch values as text with
 * valueForKey and convert numbers with strict helpers, then store the result, skip the line, or
 * call refuse. A refusal does not stop the reading: it is noted in a member and makes
 * parseConfigFile return null once the last line is done.
 */
#include "engine/labels/WKBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

// The carriage return counts as a blank because lines are cut at the newline only: in a file with
// CRLF line ends it would otherwise stick to the last value of a line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A line shorter than the prefix simply compares unequal, so no length check is needed.
bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The value of `key` (which ends in '='): the text after the key up to the
// next blank or the end of the line. The key must start a word, so that
// "x=" is not found inside some other key ending in "x=".
bool valueForKey(const std::string& line, const char* key, std::string* value) {
    const size_t keyLength = std::strlen(key);
    size_t pos = 0;
    while ((pos = line.find(key, pos)) != std::string::npos) {
        if (pos == 0 || isBlank(line[pos - 1])) {
            const size_t start = pos + keyLength;
            size_t end = start;
            while (end < line.size() && !isBlank(line[end])) {
                ++end;
            }
            // A key with nothing after it still counts as found, with an empty value. The number
            // helpers turn that down, while the page checks, which compare text, take it as a page
            // that cannot be drawn.
            value->assign(line, start, end - start);
            return true;
        }
        // Moves one character past the rejected match. For key "x=" in "max=3 x=5" the match at 2
        // follows an 'a' and is passed over; the search from 3 finds the one at 6, after a blank,
        // and the value is "5".
        pos += 1;
    }
    return false;
}

// A whole decimal integer within [lo, hi]; anything else (empty, trailing
// characters, overflow) is refused.
bool parseInteger(const std::string& text, long long lo, long long hi, long long* out) {
    if (text.empty()) {
        return false;
    }
    // Checked by hand because strtoll would skip leading white space. A sign alone gets through
    // here and is caught below, where strtoll converts nothing and leaves end at the start.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (i == 0 && (c == '-' || c == '+')))) {
            return false;
        }
    }
    // strtoll sets errno on overflow but does not reset it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// The range must fit T, since the value is narrowed with a plain cast. On failure out is left
// untouched, so the caller's default stands.
template <typename T>
bool integerForKey(const std::string& line, const char* key, long long lo, long long hi, T* out) {
    std::string value;
    long long v = 0;
    if (!valueForKey(line, key, &value) || !parseInteger(value, lo, hi, &v)) {
        return false;
    }
    *out = static_cast<T>(v);
    return true;
}

// A finite, non-negative decimal number (pixel coordinates and sizes).
bool pixelsForKey(const std::string& line, const char* key, float* out) {
    std::string value;
    if (!valueForKey(line, key, &value) || value.empty()) {
        return false;
    }
    // strtof also accepts "inf", "nan" and hexadecimal numbers; this filter keeps them out before
    // it is called.
    for (char c : value) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
            return false;
        }
    }
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    // Text left over after the number fails the whole value: "1.5.2" stops at the second point and
    // "1e" at the 'e'. A lone sign converts nothing, so end still points at it and the same test
    // catches it.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0f) {
        return false;
    }
    *out = v;
    return true;
}

// Limits of the short and int fields the values end up in. An advance of 40000 is refused, and its
// line with it, rather than wrapping to a negative short.
const long long kShortMin = -32768;
const long long kShortMax = 32767;
const long long kIntMin = -2147483647LL - 1;
const long long kIntMax = 2147483647LL;

// Null until the first load and again after a purge; loadFntConfiguration creates it when needed.
WKDictionary* s_pConfigurations = nullptr;

// The font files parsed while files were watched, by full path.
std::set<std::string>& fontFilesWatched() {
    static std::set<std::string> s_files;
    return s_files;
}

}  // namespace

// ---- cache --------------------------------------------------------------------

WKBMFontConfiguration* loadFntConfiguration(const char* fntFile) {
    if (!fntFile || !*fntFile) {
        return nullptr;
    }
    if (!s_pConfigurations) {
        s_pConfigurations = new WKDictionary();
    }
    // The dictionary keeps only the tail of a key this long, so two long
    // names could meet under one key and one font stand in for the other.
    const bool cacheable = std::strlen(fntFile) < WK_DICT_MAX_KEY_LEN;
    if (cacheable) {
        if (WKObject* cached = s_pConfigurations->objectForKey(std::string(fntFile))) {
            return static_cast<WKBMFontConfiguration*>(cached);
        }
    }
    WKBMFontConfiguration* configuration = WKBMFontConfiguration::create(fntFile);
    // A name too long to be a key is neither looked up nor stored, so each load of it parses the
    // file again.
    if (configuration && cacheable) {
        s_pConfigurations->setObject(configuration, std::string(fntFile));
    }
    return configuration;
}

// The path has to be spelled as pathToRead returned it, because the lookup is by exact text. A
// font whose parse failed is listed too, since parseConfigFile adds the path before it reads.
bool isFntFileWatched(const std::string& fullPath) {
    return fontFilesWatched().count(fullPath) > 0;
}

// With a null configuration the cached entries stay as they are, and the result only tells whether
// some cached name resolves to the path.
bool replaceFntConfiguration(const std::string& fullPath, WKBMFontConfiguration* configuration) {
    if (!s_pConfigurations || s_pConfigurations->count() == 0) {
        return false;
    }
    WKFileUtils* files = WKFileUtils::sharedFileUtils();
    // The names are gathered first and the entries replaced afterwards, so the dictionary is not
    // changed while it is being walked.
    std::vector<std::string> names;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(s_pConfigurations, element) {
        if (files->fullPathForFilename(element->getStrKey()) == fullPath) {
            names.push_back(element->getStrKey());
        }
    }
    for (size_t i = 0; configuration && i < names.size(); ++i) {
        s_pConfigurations->setObject(configuration, names[i]);
    }
    return !names.empty();
}

// Only the configurations go; the list of watched font files keeps its entries.
void purgeFntConfigurationCache() {
    if (s_pConfigurations) {
        s_pConfigurations->removeAllObjects();
        WK_SAFE_RELEASE_NULL(s_pConfigurations);
    }
}

// ---- configuration -----------------------------------------------------------

WKBMFontConfiguration::WKBMFontConfiguration()
    : m_nCommonHeight(0), m_tPadding{0, 0, 0, 0}, m_pCharacterSet(nullptr) {}

// The character set is a plain owned pointer, so one obtained from getCharacterSet must not be
// used after the configuration is gone.
WKBMFontConfiguration::~WKBMFontConfiguration() {
    purgeFontDefDictionary();
    purgeKerningDictionary();
    m_sAtlasName.clear();
    delete m_pCharacterSet;
    m_pCharacterSet = nullptr;
}

WKBMFontConfiguration* WKBMFontConfiguration::create(const char* fntFile) {
    WKBMFontConfiguration* configuration = new WKBMFontConfiguration();
    if (configuration->initWithFNTfile(fntFile)) {
        configuration->autorelease();
        return configuration;
    }
    // Deleted directly: the object was not yet autoreleased or handed to a caller.
    delete configuration;
    return nullptr;
}

bool WKBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    std::set<unsigned int>* charSet = parseConfigFile(fntFile);
    if (!charSet) {
        return false;
    }
    // The previous set is freed only after a parse has succeeded, so a failed one leaves it in
    // place.
    delete m_pCharacterSet;
    m_pCharacterSet = charSet;
    return true;
}

void WKBMFontConfiguration::purgeFontDefDictionary() { m_fontDefDictionary.clear(); }

void WKBMFontConfiguration::purgeKerningDictionary() { m_kerningDictionary.clear(); }

// The pointer leads into the table itself. It stays good when other glyphs are added, but not
// after purgeFontDefDictionary or the end of the configuration.
const wkBMFontDef* WKBMFontConfiguration::fontDefForCharacter(unsigned int charID) const {
    auto it = m_fontDefDictionary.find(charID);
    return it == m_fontDefDictionary.end() ? nullptr : &it->second;
}

int WKBMFontConfiguration::kerningAmountForPair(unsigned int first, unsigned int second) const {
    if (m_kerningDictionary.empty()) {
        return 0;
    }
    // The pair 65, 86 is looked up as 65 * 65536 + 86 = 4259926; the order matters, so 86, 65 is a
    // different entry.
    auto it = m_kerningDictionary.find(kerningKey(first, second));
    return it == m_kerningDictionary.end() ? 0 : it->second;
}

std::set<unsigned int>* WKBMFontConfiguration::parseConfigFile(const char* fntFile) {
    if (!fntFile) {
        return nullptr;
    }
    const std::string fullPath = WKFileUtils::sharedFileUtils()->pathToRead(fntFile);
    if (WKResourceWatcher::isWatching()) {
        // Noted before the read, so that a font which is unreadable or refused at the moment is
        // watched as well.
        WKResourceWatcher::noteFile(fullPath);
        fontFilesWatched().insert(fullPath);
    }
    WKString* contents = WKString::createWithContentsOfFile(fullPath.c_str());
    if (!contents) {
        const std::string reason =
            WKFileUtils::unreadReason(fntFile, fullPath, "the file is empty or cannot be read");
        WKLog("WKBMFontConfiguration: cannot read the font file %s: %s", HostQuote::quoted(fntFile).c_str(),
              reason.c_str());
        return nullptr;
    }
    const std::string& text = contents->m_sString;

    // Cleared so that a refusal from an earlier parse into this object does not fail the present
    // one.
    m_sRefusal.clear();
    m_bPageNameRefused = false;
    std::set<unsigned int>* charSet = new std::set<unsigned int>();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then passes the size
        // and the loop ends.
        if (end == std::string::npos) {
            end = text.size();
        }
        parseLine(text.substr(start, end - start), fullPath, charSet);
        start = end + 1;
    }

    // Tested only after all lines, so glyphs may already be in the tables by now. The null result
    // is what tells create to discard the object.
    if (!m_sRefusal.empty()) {
        WKLog("WKBMFontConfiguration: font %s refused: %s", HostQuote::quoted(fntFile).c_str(), m_sRefusal.c_str());
        delete charSet;
        return nullptr;
    }
    // Without its page a font has nothing to draw its glyphs from. A page
    // name refused as data was logged where it was refused.
    if (m_sAtlasName.empty()) {
        if (!m_bPageNameRefused) {
            WKLog("WKBMFontConfiguration: font %s has no usable page line", HostQuote::quoted(fntFile).c_str());
        }
        delete charSet;
        return nullptr;
    }
    return charSet;
}

// Later reasons are dropped. The text must not be empty, because an empty m_sRefusal means that
// nothing was refused.
void WKBMFontConfiguration::refuse(const std::string& reason) {
    if (m_sRefusal.empty()) {
        m_sRefusal = reason;
    }
}

void WKBMFontConfiguration::parseLine(const std::string& line, const std::string& fontPath,
                                      std::set<unsigned int>* charSet) {
    // Prefixes are matched from the first character and include the first key, so an indented
    // line, or one whose keys come in another order, is ignored.
    if (startsWith(line, "info face")) {
        parseInfoArguments(line);
    } else if (startsWith(line, "common lineHeight")) {
        parseCommonArguments(line);
    } else if (startsWith(line, "page id")) {
        parseImageFileName(line, fontPath);
    } else if (startsWith(line, "chars c")) {
        // The glyph count: the "char" lines say it all.
    } else if (startsWith(line, "char")) {
        // The longer "chars c" has to be tested before this one: a line such as "chars count=95"
        // starts with "char" too and would land here.
        parseCharacterDefinition(line, charSet);
    } else if (startsWith(line, "kerning first")) {
        parseKerningEntry(line);
    }
}

void WKBMFontConfiguration::parseInfoArguments(const std::string& line) {
    // "padding=up,right,down,left"
    std::string value;
    if (!valueForKey(line, "padding=", &value)) {
        return;
    }
    // Collected here first, so that a bad fourth number does not leave the padding half changed.
    long long parts[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = value.find(',', start);
        // The first three numbers must be followed by a comma and the fourth must not: "1,2,3"
        // fails at i = 2 and "1,2,3,4,5" at i = 3.
        if ((i < 3) != (comma != std::string::npos)) {
            return;
        }
        if (comma == std::string::npos) {
            comma = value.size();
        }
        if (!parseInteger(value.substr(start, comma - start), kIntMin, kIntMax, &parts[i])) {
            return;
        }
        start = comma + 1;
    }
    m_tPadding.top = static_cast<int>(parts[0]);
    m_tPadding.right = static_cast<int>(parts[1]);
    m_tPadding.bottom = static_cast<int>(parts[2]);
    m_tPadding.left = static_cast<int>(parts[3]);
}

void WKBMFontConfiguration::parseCommonArguments(const std::string& line) {
    // scaleW and scaleH are not needed.
    int height = 0;
    // A missing or bad value keeps the height as it was, which is 0 in a new configuration.
    if (integerForKey(line, "lineHeight=", 0, kIntMax, &height)) {
        m_nCommonHeight = height;
    }
    // Every glyph is drawn from one page: a font spread over several would
    // show the wrong glyphs.
    std::string pages;
    // Compared as text, so "01" is refused as well. A line without the key passes.
    if (valueForKey(line, "pages=", &pages) && pages != "1" && pages != "0") {
        refuse("it declares " + HostQuote::quoted(pages) + " pages; one is drawn");
    }
}

void WKBMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fontPath) {
    std::string id;
    if (valueForKey(line, "page id=", &id) && id != "0") {
        refuse("it names page " + HostQuote::quoted(id) + "; only page 0 is drawn");
        return;
    }
    // The name is cut out between the quotes rather than read with valueForKey, which would stop
    // at a blank inside it.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    // Covers a line with no quotes, with only one, and with an empty name, since close is also
    // npos when open is.
    if (close == std::string::npos || close == open + 1) {
        return;
    }
    const std::string imageName = line.substr(open + 1, close - open - 1);
    // The name is data: it may not lead out of the resources or point
    // anywhere else on the machine.
    std::string atlasName =
        WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(imageName.c_str(), fontPath.c_str());
    // This fails the font only when no other page line has supplied a usable name. The flag spares
    // parseConfigFile a second log line.
    if (atlasName.empty()) {
        m_bPageNameRefused = true;
    } else {
        m_sAtlasName = atlasName;
    }
}

void WKBMFontConfiguration::parseCharacterDefinition(const std::string& line, std::set<unsigned int>* charSet) {
    wkBMFontDef def;
    // The fields of def start out unset; it is stored only after all eight values have been read,
    // so a partly filled glyph does not reach the table.
    if (!integerForKey(line, "id=", 0, 0xFFFFFFFFLL, &def.charID) ||
        !pixelsForKey(line, "x=", &def.rect.origin.x) || !pixelsForKey(line, "y=", &def.rect.origin.y) ||
        !pixelsForKey(line, "width=", &def.rect.size.width) ||
        !pixelsForKey(line, "height=", &def.rect.size.height) ||
        !integerForKey(line, "xoffset=", kShortMin, kShortMax, &def.xOffset) ||
        !integerForKey(line, "yoffset=", kShortMin, kShortMax, &def.yOffset) ||
        !integerForKey(line, "xadvance=", kShortMin, kShortMax, &def.xAdvance)) {
        return;
    }
    std::string page;
    // A glyph without a page key is taken to be on page 0. The check comes after the numbers, so a
    // damaged line for another page is skipped without refusing the font.
    if (valueForKey(line, "page=", &page) && page != "0") {
        refuse("glyph " + std::to_string(def.charID) + " is on page " + HostQuote::quoted(page) +
               "; only page 0 is drawn");
        return;
    }
    // A glyph defined twice keeps its last definition.
    m_fontDefDictionary[def.charID] = def;
    // Kept in step with the table: an id enters both or neither, and a repeated id appears once in
    // the set.
    charSet->insert(def.charID);
}

void WKBMFontConfiguration::parseKerningEntry(const std::string& line) {
    // The pair key keeps 16 bits of each character: wider ids would alias
    // some other pair.
    unsigned int first = 0;
    unsigned int second = 0;
    int amount = 0;
    if (!integerForKey(line, "first=", 0, 0xFFFF, &first) || !integerForKey(line, "second=", 0, 0xFFFF, &second) ||
        !integerForKey(line, "amount=", kIntMin, kIntMax, &amount)) {
        return;
    }
    // The amount may be negative, which draws the two glyphs closer. A pair listed twice keeps its
    // last amount.
    m_kerningDictionary[kerningKey(first, second)] = amount;
}

}  // namespace wick
