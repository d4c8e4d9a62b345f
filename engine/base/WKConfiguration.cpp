/*
 * Keeps engine settings and GL capabilities in one shared dictionary, with the capabilities also
 * cached in members. sharedConfiguration creates the object and fills in the build entries;
 * gatherGPUInfo must be called separately, with a GL context current, to add the driver's limits
 * and pass its extension text to setGLExtensions. The typed getters read the dictionary and fall
 * back to the caller's default when an entry is absent or of a type they do not handle.
 */
#include "engine/base/WKConfiguration.h"

#include <cstring>

#include "engine/base/WKBool.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKDouble.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/platform/WKGL.h"

namespace wick {

namespace {

// Made on first use and dropped by purgeConfiguration. The next request then builds a new object
// holding just the entries from init, so GPU information has to be gathered again.
WKConfiguration* s_sharedConfiguration = nullptr;

// GL_MAX_SAMPLES_APPLE: a query only the Apple multisample extension knows.
const GLenum kMaxSamplesApple = 0x8D57;

// glGetString returns null on an error, so an empty text stands in and the string entries are
// always built from a real pointer.
const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// Until the GPU is queried, limits read 0 and features read as unsupported.
WKConfiguration::WKConfiguration()
    : m_nMaxTextureSize(0),
      m_bSupportsPVRTC(false),
      m_bSupportsNPOT(false),
      m_bSupportsBGRA8888(false),
      m_bSupportsDiscardFramebuffer(false),
      m_bSupportsShareableVAO(false),
      m_nMaxSamplesAllowed(0),
      m_nMaxTextureUnits(0),
      m_pGlExtensions(nullptr),
      m_pValueDict(nullptr) {}

// The extension text is borrowed, so the dictionary is the one thing to release.
WKConfiguration::~WKConfiguration() {
    WK_SAFE_RELEASE(m_pValueDict);
}

WKConfiguration* WKConfiguration::sharedConfiguration() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new WKConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void WKConfiguration::purgeConfiguration() {
    WK_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

// Meant to run once per object, since it assigns a new dictionary without releasing an earlier
// one.
bool WKConfiguration::init() {
    m_pValueDict = new WKDictionary();
    m_pValueDict->setObject(WKString::create(wickVersion()), "wick.version");
    m_pValueDict->setObject(WKBool::create(false), "wick.compiled_with_profiler");
    m_pValueDict->setObject(WKBool::create(true), "wick.compiled_with_gl_state_cache");
    return true;
}

void WKConfiguration::gatherGPUInfo() {
    m_pValueDict->setObject(WKString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(WKString::create(glText(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(WKString::create(glText(GL_VERSION)), "gl.version");

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    m_nMaxTextureSize = value;
    m_pValueDict->setObject(WKInteger::create(m_nMaxTextureSize), "gl.max_texture_size");

    // The reset keeps the texture size from being recorded as the unit count if this query writes
    // nothing.
    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    m_nMaxTextureUnits = value;
    m_pValueDict->setObject(WKInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    // Drivers without the query leave the value alone and raise
    // GL_INVALID_ENUM (cleared below: a later upload must not see it).
    value = 0;
    glGetIntegerv(kMaxSamplesApple, &value);
    m_nMaxSamplesAllowed = value;
    m_pValueDict->setObject(WKInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    setGLExtensions(extensions);

    // Drain every error flag (a driver may hold several; bounded in case a
    // broken context reports errors forever).
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Keeps the pointer without copying the text, which must therefore outlive its use by
// checkForGLExtension. With null, the features that are looked up come out unsupported.
void WKConfiguration::setGLExtensions(const char* pszExtensions) {
    m_pGlExtensions = pszExtensions;

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(WKBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");

    // Set without consulting the extension text, unlike the other flags.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(WKBool::create(m_bSupportsNPOT), "gl.supports_NPOT");

    // The search text stops one digit short but still matches, as it is a leading part of
    // GL_IMG_texture_format_BGRA8888.
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(WKBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(WKBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    // Leaving out the vendor prefix lets one search find both the OES and the ARB spelling.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(WKBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

// This is a substring search, so a name also matches inside a longer extension name.
bool WKConfiguration::checkForGLExtension(const char* pszSearchName) const {
    return m_pGlExtensions && pszSearchName && strstr(m_pGlExtensions, pszSearchName) != nullptr;
}

WKObject* WKConfiguration::getObject(const char* key) {
    return key ? m_pValueDict->objectForKey(std::string(key)) : nullptr;
}

// A null value removes the entry. Cached members are not touched: changing "gl.supports_NPOT" here
// leaves m_bSupportsNPOT as it was.
void WKConfiguration::setObject(const char* key, WKObject* value) {
    if (!key) {
        return;
    }
    if (value) {
        m_pValueDict->setObject(value, std::string(key));
    } else {
        m_pValueDict->removeObjectForKey(std::string(key));
    }
}

const char* WKConfiguration::getCString(const char* key, const char* default_value) {
    // dynamic_cast gives null both for a missing entry and for one of another type, so both cases
    // lead to the default.
    if (WKString* str = dynamic_cast<WKString*>(getObject(key))) {
        return str->getCString();
    }
    return default_value;
}

// Accepts boxed bools and strings. An integer entry such as "gl.max_texture_size" gives the
// default, whatever its value.
bool WKConfiguration::getBool(const char* key, bool default_value) {
    WKObject* obj = getObject(key);
    if (WKBool* boolValue = dynamic_cast<WKBool*>(obj)) {
        return boolValue->getValue();
    }
    if (WKString* str = dynamic_cast<WKString*>(obj)) {
        return str->boolValue();
    }
    return default_value;
}

// Tries double, integer and then string, so a stored integer 4096 comes back as 4096.0. A boxed
// bool is not converted and gives the default.
double WKConfiguration::getNumber(const char* key, double default_value) {
    WKObject* obj = getObject(key);
    if (WKDouble* doubleValue = dynamic_cast<WKDouble*>(obj)) {
        return doubleValue->getValue();
    }
    if (WKInteger* intValue = dynamic_cast<WKInteger*>(obj)) {
        return static_cast<double>(intValue->getValue());
    }
    if (WKString* str = dynamic_cast<WKString*>(obj)) {
        return str->doubleValue();
    }
    return default_value;
}

}  // namespace wick
