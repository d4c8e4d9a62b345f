// Fonts as fontconfig finds them.
#include "engine/platform/host/text/HostFontMatch.h"

#include <fontconfig/fontconfig.h>

namespace wick {

bool hostMatchFont(const char* family, const char* style, HostFontMatch* out, const char* postscript) {
    // Loads the fontconfig configuration on the first call; later calls find it loaded and return
    // at once.
    if (!FcInit()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return false;
    }
    if (family) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    if (postscript) {
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postscript));
    }
    if (style) {
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The match needs both substitutions, in this order: the first applies the configuration's
    // rules, aliases among them, the second fills in what the pattern still leaves open. Without
    // them the name would be compared as given.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return false;
    }
    // The strings read below belong to match, so they are copied into out before match is
    // destroyed.
    FcChar8* value = nullptr;
    bool ok = false;
    // The file alone decides the result; a match without a family or PostScript name still
    // succeeds and leaves that field of out as the caller had it.
    if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch && value) {
        out->file = reinterpret_cast<const char*>(value);
        ok = true;
    }
    if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value) {
        out->family = reinterpret_cast<const char*>(value);
    }
    if (FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch && value) {
        out->postscript = reinterpret_cast<const char*>(value);
    }
    FcPatternDestroy(match);
    return ok;
}

namespace {

// Every code point some scalable face of the system has, gathered once: a
// code point none has (most of Unicode's) is answered without sorting all
// the fonts for it, so a text of many such costs no more than its length.
const FcCharSet* everyFontsChars() {
    // Built on the first call and kept for the life of the process, so fonts installed later do
    // not enter it.
    static FcCharSet* all = [] {
        FcCharSet* chars = FcCharSetCreate();
        FcPattern* pattern = FcPatternCreate();
        // Asking for the character set alone lets FcFontList fold faces with equal coverage into
        // one pattern, which leaves fewer sets to merge.
        FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, static_cast<char*>(nullptr));
        if (chars && pattern && objects) {
            FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
            if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
                for (int i = 0; i < fonts->nfont; ++i) {
                    FcCharSet* has = nullptr;
                    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch) {
                        // has belongs to the listed pattern; merging copies its code points, so
                        // the list can be destroyed afterwards.
                        FcCharSetMerge(chars, has, nullptr);
                    }
                }
                FcFontSetDestroy(fonts);
            }
        }
        if (objects) FcObjectSetDestroy(objects);
        if (pattern) FcPatternDestroy(pattern);
        return chars;
    }();
    return all;
}

}  // namespace

void hostFontFilesForChar(uint32_t cp, std::vector<std::string>* files, int most) {
    if (!FcInit()) {
        return;
    }
    const FcCharSet* all = everyFontsChars();
    // If the set could not be made, the shortcut is skipped and the full sort below decides.
    if (all && !FcCharSetHasChar(all, cp)) {
        return;
    }
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = pattern ? FcCharSetCreate() : nullptr;
    if (pattern && chars && FcCharSetAddChar(chars, cp)) {
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off: trimmed, the sort would drop faces that add no new
        // characters, and with them the alternatives for cp.
        FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        // Sorted by coverage first: past the first few, none has it.
        for (int i = 0; fonts && i < fonts->nfont && static_cast<int>(files->size()) < most; ++i) {
            // The loop's limit counts what files held on entry: with 3 there already and most at
            // 8, at most 5 are added.
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, cp) && FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                files->push_back(reinterpret_cast<const char*>(file));
            }
        }
        if (fonts) {
            FcFontSetDestroy(fonts);
        }
    }
    if (chars) {
        FcCharSetDestroy(chars);
    }
    if (pattern) {
        FcPatternDestroy(pattern);
    }
}

}  // namespace wick
