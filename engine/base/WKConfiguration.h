#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKDictionary;

// The process-wide store of engine settings and GPU capabilities: a
// dictionary of named values ("wick.version", the build options and, after
// the GPU probe, the "gl.*" strings, limits and extension flags) plus typed
// capability fields for texture code. Missing keys and values of another
// type give the caller's default. Main thread only.
class WKConfiguration : public WKObject {
public:
    // Made on first use, published, then initialised.
    static WKConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~WKConfiguration() override;

    bool init();

    // Reads the GL strings, limits and extensions of the current context.
    // Leaves no GL error behind: queries the driver does not know (the
    // multisample limit on Mesa) read as 0.
    void gatherGPUInfo();
    // Sets the extension flags from an extension list (NULL: none) and
    // stores them under their keys; NPOT is always supported. The text is
    // kept, not copied.
    void setGLExtensions(const char* pszExtensions);
    // Whether the extension list given by the probe contains the text.
    bool checkForGLExtension(const char* pszSearchName) const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    // A WKString's text.
    const char* getCString(const char* key, const char* default_value = nullptr);
    // A WKBool, or a WKString's boolean conversion.
    bool getBool(const char* key, bool default_value = false);
    // A WKDouble, a WKInteger, or a WKString's numeric conversion.
    double getNumber(const char* key, double default_value = 0.0);
    // The stored object, NULL when absent.
    WKObject* getObject(const char* key);
    // Stores a setting, replacing an existing one; NULL removes it.
    void setObject(const char* key, WKObject* value);

    // The named values (retained by the configuration).
    WKDictionary* getValues() { return m_pValueDict; }

private:
    WKConfiguration();

    int m_nMaxTextureSize;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxSamplesAllowed;
    int m_nMaxTextureUnits;
    const char* m_pGlExtensions;
    WKDictionary* m_pValueDict;
};

}  // namespace wick
