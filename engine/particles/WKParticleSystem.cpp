/*
 * Emits, ages and moves particles, and reads an emitter's settings and texture from a dictionary
 * or file. Initialisation allocates the records first, then reads the settings, then makes the
 * texture, since each step relies on or overrides what the one before it set. Each update emits,
 * steps the live particles and passes each one's position to updateQuadWithParticle(), which does
 * nothing here and is the hook for writing quads. Live records stay packed at the front of the
 * array, from 0 to m_uParticleCount. While files are watched, reloadFile() puts a changed file's
 * settings into the systems in the scenes that were read from it.
 */
#include "engine/particles/WKParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/particles/WKParticleBatch.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/support/ZipUtils.h"
#include "engine/support/wkNearestName.h"
#include "engine/support/base64.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

static_assert(WKParticleSystem::kMaxTotalParticles == kWKTextureAtlasMaxDrawnQuads,
              "a system holds what one draw of 16-bit indices shows");

namespace {

// A file's path as log lines show it: whole, as far as a path goes.
const size_t kShownPathBytes = 240;

const float kDegreesToRadians = 0.0174532925f;
// 180 / pi with its sign turned: atan2f counts counter-clockwise, while this rotation counts
// clockwise. A direction straight up, pi / 2, becomes -90.
const float kRadiansToDegreesClockwise = -57.29578f;

// A fresh value in [-1, 1] from the process-wide C generator, in float
// throughout so that a seeded run gives the same particles everywhere.
float randomMinus1To1() {
    // A draw of 0 gives -1 and 1073741824 gives 0; 2147483647 rounds up to 2147483648 as a float
    // and gives exactly 1.
    const float draw = static_cast<float>(std::rand());
    return 2.0f * (draw * (1.0f / 2147483648.0f)) - 1.0f;
}

// The keys a particle file may hold: those of both emitter types, the text
// keys and the switch after the numbers.
const char* const kNumberKeys[] = {
    "maxParticles", "angle", "angleVariance", "duration", "blendFuncSource", "blendFuncDestination",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed",
    "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed",
    "finishColorGreen", "finishColorBlue", "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen",
    "finishColorVarianceBlue", "finishColorVarianceAlpha", "startParticleSize", "startParticleSizeVariance",
    "finishParticleSize", "finishParticleSizeVariance", "sourcePositionx", "sourcePositiony",
    "sourcePositionVariancex", "sourcePositionVariancey", "rotationStart", "rotationStartVariance", "rotationEnd",
    "rotationEndVariance", "emitterType", "gravityx", "gravityy", "speed", "speedVariance", "radialAcceleration",
    "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance", "maxRadius", "maxRadiusVariance",
    "minRadius", "rotatePerSecond", "rotatePerSecondVariance", "particleLifespan", "particleLifespanVariance"};
const char* const kOtherKeys[] = {"textureFileName", "textureImageData", "rotationIsDir"};

// A file of many mistakes names this many and says that there are more.
const size_t kMistakesNamed = 5;

// Whether a value read as a number is one: text that is a whole number,
// spaces around it aside (a property list's <integer> and <real> are such
// text, and <true/> is "1").
bool isNumberText(const WKObject* value) {
    const WKString* text = dynamic_cast<const WKString*>(value);
    if (!text) {
        return false;
    }
    const char* start = text->getCString();
    char* end = nullptr;
    // strtod leaves end at the first character it cannot use: "1.5 " stops at the space and
    // passes, "12px" stops at the p and fails, and empty text leaves end at start.
    std::strtod(start, &end);
    if (end == start) {
        return false;
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') {
        ++end;
    }
    return *end == '\0';
}

// What a value that is not a number is, for a line.
std::string describedValue(const WKObject* value) {
    if (const WKString* text = dynamic_cast<const WKString*>(value)) {
        return "the text " + HostQuote::quoted(text->getCString());
    }
    if (dynamic_cast<const WKDictionary*>(value)) {
        return "a dictionary";
    }
    // Whatever is neither text nor a dictionary is taken for an array.
    return "an array";
}

// The result of valueForKey is used unchecked, here and in intFor, so it has to be an object for
// every key asked for.
float floatFor(WKDictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->floatValue();
}

int intFor(WKDictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->intValue();
}

// The particle files read while files were watched, by full path: the
// only ones reloadFile looks for systems of.
std::set<std::string>& filesWatched() {
    // Built on the first call and only added to, so a path stays known after the systems read from
    // it are gone.
    static std::set<std::string> s_files;
    return s_files;
}

}  // namespace

// A new object has no records and a total and emission rate of 0, so it emits nothing until one of
// the init methods has run, even though it counts as active.
WKParticleSystem::WKParticleSystem()
    : m_fElapsed(0.0f),
      m_tGravity(),
      m_fSpeed(0.0f),
      m_fSpeedVar(0.0f),
      m_fTangentialAccel(0.0f),
      m_fTangentialAccelVar(0.0f),
      m_fRadialAccel(0.0f),
      m_fRadialAccelVar(0.0f),
      m_bRotationIsDir(false),
      m_fStartRadius(0.0f),
      m_fStartRadiusVar(0.0f),
      m_fEndRadius(0.0f),
      m_fEndRadiusVar(0.0f),
      m_fRotatePerSecond(0.0f),
      m_fRotatePerSecondVar(0.0f),
      m_pParticles(nullptr),
      m_fEmitCounter(0.0f),
      m_uParticleIndex(0),
      m_pBatchNode(nullptr),
      m_uAtlasIndex(0),
      m_bTransformSystemDirty(false),
      m_uAllocatedParticles(0),
      m_bIsActive(true),
      m_uParticleCount(0),
      m_fDuration(0.0f),
      m_tSourcePosition(),
      m_tPosVar(),
      m_fLife(0.0f),
      m_fLifeVar(0.0f),
      m_fAngle(0.0f),
      m_fAngleVar(0.0f),
      m_fStartSize(0.0f),
      m_fStartSizeVar(0.0f),
      m_fEndSize(0.0f),
      m_fEndSizeVar(0.0f),
      m_tStartColor{0, 0, 0, 0},
      m_tStartColorVar{0, 0, 0, 0},
      m_tEndColor{0, 0, 0, 0},
      m_tEndColorVar{0, 0, 0, 0},
      m_fStartSpin(0.0f),
      m_fStartSpinVar(0.0f),
      m_fEndSpin(0.0f),
      m_fEndSpinVar(0.0f),
      m_fEmissionRate(0.0f),
      m_uTotalParticles(0),
      m_pTexture(nullptr),
      m_tBlendFunc(kWKBlendFuncPremultiplied),
      m_bOpacityModifyRGB(false),
      m_ePositionType(kWKPositionTypeFree),
      m_bIsAutoRemoveOnFinish(false),
      m_eEmitterMode(kWKParticleModeGravity) {}

WKParticleSystem::~WKParticleSystem() {
    // The records come from calloc, hence free and not delete. The batch pointer needs no release,
    // because setBatchNode() takes no reference.
    std::free(m_pParticles);
    m_pParticles = nullptr;
    WK_SAFE_RELEASE_NULL(m_pTexture);
    m_sPlistFile.clear();
}

// ---- initialisation -----------------------------------------------------

bool WKParticleSystem::init() {
    // The number of particles for a system made without any settings.
    return initWithTotalParticles(150);
}

// Keeps the resolved full path, by which reloadFile() finds the system again, but passes on the
// folder as the caller wrote it: "fx/smoke.plist" gives "fx/", and a bare name gives an empty
// folder.
bool WKParticleSystem::initWithFile(const char* plistFile) {
    if (!plistFile) {
        return false;
    }
    WKFileUtils* fileUtils = WKFileUtils::sharedFileUtils();
    m_sPlistFile = fileUtils->fullPathForFilename(plistFile);
    // The path is put in the set only while files are watched; reloadFile() turns away any path
    // that is not there.
    if (WKResourceWatcher::isWatching()) {
        WKResourceWatcher::noteFile(m_sPlistFile);
        filesWatched().insert(m_sPlistFile);
    }
    WKDictionary* dictionary = nullptr;
    {
        // Quiet for the read alone: the line logged below gives the reason itself, through
        // lastRefusal().
        WKFileUtils::QuietNotices quiet;
        dictionary = WKDictionary::newWithContentsOfFile(m_sPlistFile.c_str());
    }
    if (!dictionary) {
        WKLog("WKParticleSystem: cannot read the particle file %s: %s", HostQuote::quoted(plistFile).c_str(),
              fileUtils->lastRefusal().c_str());
        return false;
    }
    const std::string name(plistFile);
    const size_t slash = name.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const bool ok = initWithDictionary(dictionary, dirname.c_str());
    // The dictionary was made for this call and is given back whether or not the system could be
    // initialised.
    dictionary->release();
    return ok;
}

// The pointer leads into m_sPlistFile and holds only until that string changes.
const char* WKParticleSystem::sourceName() const {
    return m_sPlistFile.empty() ? "particle dictionary" : m_sPlistFile.c_str();
}

std::string WKParticleSystem::quotedSource() const {
    return m_sPlistFile.empty() ? std::string("a system read from no file")
                                : HostQuote::quoted(m_sPlistFile, kShownPathBytes);
}

// Only logs; no mistake found here stops the system from being made. A dictionary whose keys are
// not strings is passed over.
void WKParticleSystem::logMistakenKeys(WKDictionary* dictionary) const {
    static const std::set<std::string> s_numbers(std::begin(kNumberKeys), std::end(kNumberKeys));
    static const std::set<std::string> s_known = [] {
        std::set<std::string> known(s_numbers);
        known.insert(std::begin(kOtherKeys), std::end(kOtherKeys));
        return known;
    }();
    if (dictionary->getKeyType() != kWKDictStr) {
        return;
    }
    size_t mistakes = 0;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(dictionary, element) {
        const std::string key = element->getStrKey();
        const bool unknown = s_known.count(key) == 0;
        // A known key is in order when it is one of the text keys, whose values are not checked,
        // or when its value reads as a number.
        if (!unknown && (!s_numbers.count(key) || isNumberText(element->getObject()))) {
            continue;
        }
        // The sixth mistake writes the closing line in place of its own and ends the search.
        if (++mistakes > kMistakesNamed) {
            WKLog("WKParticleSystem: %s: more mistaken keys are not named", quotedSource().c_str());
            return;
        }
        if (unknown) {
            const std::string nearest = wkNearestName(key, s_known);
            WKLog("WKParticleSystem: %s: the unknown key %s is not read%s", quotedSource().c_str(),
                  HostQuote::quoted(key).c_str(),
                  nearest.empty() ? "" : ("; did you mean " + HostQuote::quoted(nearest) + "?").c_str());
        } else {
            WKLog("WKParticleSystem: %s: %s holds %s, not a number; it reads as %g", quotedSource().c_str(),
                  HostQuote::quoted(key).c_str(), describedValue(element->getObject()).c_str(),
                  static_cast<double>(floatFor(dictionary, key.c_str())));
        }
    }
}

// The order matters. Allocation comes first because it resets the blend function and emitter mode
// that the settings then fill in, and because the emission rate is worked out from the total. The
// texture comes last, as setting it adjusts the blend function just read from the file.
bool WKParticleSystem::initWithDictionary(WKDictionary* dictionary, const char* dirname) {
    if (!dictionary) {
        return false;
    }
    logMistakenKeys(dictionary);
    const int maxParticles = intFor(dictionary, "maxParticles");
    // Tested while still signed: as an unsigned number -1 would be 4294967295 and would pass for a
    // huge request to be cut down.
    if (maxParticles < 0) {
        WKLog("WKParticleSystem: %s asks for %d particles; no system is made", quotedSource().c_str(), maxParticles);
        return false;
    }
    // More than one draw shows is cut to that, with a line saying so.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) {
        return false;
    }
    if (!readSettings(dictionary)) {
        return false;
    }
    // In a batch the texture is the batch's own, so the dictionary's is not looked at.
    if (m_pBatchNode) {
        return true;
    }
    return initTextureFromDictionary(dictionary, dirname);
}

// Needs m_uTotalParticles to be set already. An unknown emitter type returns false half way: the
// settings above it are already changed, while the lifespan and the rate are not.
bool WKParticleSystem::readSettings(WKDictionary* dictionary) {
    m_fAngle = floatFor(dictionary, "angle");
    m_fAngleVar = floatFor(dictionary, "angleVariance");
    m_fDuration = floatFor(dictionary, "duration");
    // The file holds plain GL enum numbers: 770 and 1, for example, are GL_SRC_ALPHA and GL_ONE,
    // the additive pair.
    m_tBlendFunc.src = static_cast<uint32_t>(intFor(dictionary, "blendFuncSource"));
    m_tBlendFunc.dst = static_cast<uint32_t>(intFor(dictionary, "blendFuncDestination"));

    m_tStartColor.r = floatFor(dictionary, "startColorRed");
    m_tStartColor.g = floatFor(dictionary, "startColorGreen");
    m_tStartColor.b = floatFor(dictionary, "startColorBlue");
    m_tStartColor.a = floatFor(dictionary, "startColorAlpha");
    m_tStartColorVar.r = floatFor(dictionary, "startColorVarianceRed");
    m_tStartColorVar.g = floatFor(dictionary, "startColorVarianceGreen");
    m_tStartColorVar.b = floatFor(dictionary, "startColorVarianceBlue");
    m_tStartColorVar.a = floatFor(dictionary, "startColorVarianceAlpha");
    m_tEndColor.r = floatFor(dictionary, "finishColorRed");
    m_tEndColor.g = floatFor(dictionary, "finishColorGreen");
    m_tEndColor.b = floatFor(dictionary, "finishColorBlue");
    m_tEndColor.a = floatFor(dictionary, "finishColorAlpha");
    m_tEndColorVar.r = floatFor(dictionary, "finishColorVarianceRed");
    m_tEndColorVar.g = floatFor(dictionary, "finishColorVarianceGreen");
    m_tEndColorVar.b = floatFor(dictionary, "finishColorVarianceBlue");
    m_tEndColorVar.a = floatFor(dictionary, "finishColorVarianceAlpha");

    m_fStartSize = floatFor(dictionary, "startParticleSize");
    m_fStartSizeVar = floatFor(dictionary, "startParticleSizeVariance");
    m_fEndSize = floatFor(dictionary, "finishParticleSize");
    m_fEndSizeVar = floatFor(dictionary, "finishParticleSizeVariance");

    // The source position in a file places the node itself; the emitter's
    // own source position stays at the node's origin.
    const float x = floatFor(dictionary, "sourcePositionx");
    const float y = floatFor(dictionary, "sourcePositiony");
    setPosition(WKPoint(x, y));
    m_tPosVar.x = floatFor(dictionary, "sourcePositionVariancex");
    m_tPosVar.y = floatFor(dictionary, "sourcePositionVariancey");

    m_fStartSpin = floatFor(dictionary, "rotationStart");
    m_fStartSpinVar = floatFor(dictionary, "rotationStartVariance");
    m_fEndSpin = floatFor(dictionary, "rotationEnd");
    m_fEndSpinVar = floatFor(dictionary, "rotationEndVariance");

    const int emitterType = intFor(dictionary, "emitterType");
    // Only the fields of the chosen mode are read; those of the other keep their values, and
    // initParticle() does not use them.
    if (emitterType == kWKParticleModeGravity) {
        m_eEmitterMode = kWKParticleModeGravity;
        m_tGravity.x = floatFor(dictionary, "gravityx");
        m_tGravity.y = floatFor(dictionary, "gravityy");
        m_fSpeed = floatFor(dictionary, "speed");
        m_fSpeedVar = floatFor(dictionary, "speedVariance");
        m_fRadialAccel = floatFor(dictionary, "radialAcceleration");
        m_fRadialAccelVar = floatFor(dictionary, "radialAccelVariance");
        m_fTangentialAccel = floatFor(dictionary, "tangentialAcceleration");
        m_fTangentialAccelVar = floatFor(dictionary, "tangentialAccelVariance");
        m_bRotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else if (emitterType == kWKParticleModeRadius) {
        m_eEmitterMode = kWKParticleModeRadius;
        // The file's maximum is where a particle starts and its minimum where it ends, so with the
        // larger number first the particles travel inwards.
        m_fStartRadius = floatFor(dictionary, "maxRadius");
        m_fStartRadiusVar = floatFor(dictionary, "maxRadiusVariance");
        m_fEndRadius = floatFor(dictionary, "minRadius");
        // The file has no key for this variance; it is set to 0 so that no earlier value stays
        // behind.
        m_fEndRadiusVar = 0.0f;
        m_fRotatePerSecond = floatFor(dictionary, "rotatePerSecond");
        m_fRotatePerSecondVar = floatFor(dictionary, "rotatePerSecondVariance");
    } else {
        WKLog("WKParticleSystem: %s: emitter type %d is neither 0 (gravity) nor 1 (radius)", sourceName(),
              emitterType);
        return false;
    }

    m_fLife = floatFor(dictionary, "particleLifespan");
    m_fLifeVar = floatFor(dictionary, "particleLifespanVariance");
    // A life of 0 gives an infinite rate: the system fills in one update.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;
    return true;
}

// Returns false when the path is no particle file read under watch, or no system in the scenes
// uses it. Returns true when the file was dealt with here, which includes a file that no longer
// reads or asks for something impossible: that is logged and noted, and the systems run on as they
// were.
bool WKParticleSystem::reloadFile(const std::string& fullPath) {
    if (!filesWatched().count(fullPath)) {
        return false;
    }
    // The systems are collected first and changed afterwards, so no settings are applied while the
    // scenes are being walked.
    std::vector<WKParticleSystem*> systems;
    WKResourceWatcher::forEachNodeInScenes([&systems, &fullPath](WKNode* node) {
        WKParticleSystem* system = dynamic_cast<WKParticleSystem*>(node);
        if (system && system->m_sPlistFile == fullPath) {
            systems.push_back(system);
        }
    });
    if (systems.empty()) {
        return false;
    }
    WKDictionary* dictionary = nullptr;
    {
        WKFileUtils::QuietNotices quiet;
        dictionary = WKDictionary::newWithContentsOfFile(fullPath.c_str());
    }
    const std::string shown = HostQuote::quoted(fullPath, kShownPathBytes);
    if (!dictionary) {
        WKLog("WKParticleSystem: the particle file %s no longer reads (%s); its systems keep their settings",
              shown.c_str(), WKFileUtils::sharedFileUtils()->lastRefusal().c_str());
        WKResourceWatcher::noteUnreadable();
        return true;
    }
    // Checked once for every system: a file that makes no system changes none.
    const int maxParticles = intFor(dictionary, "maxParticles");
    const int emitterType = intFor(dictionary, "emitterType");
    // The same conditions under which initWithDictionary() and readSettings() give up. Checking
    // them here is what lets takeSettings() ignore the result of readSettings().
    if (maxParticles < 0 || (emitterType != kWKParticleModeGravity && emitterType != kWKParticleModeRadius)) {
        WKLog("WKParticleSystem: the particle file %s asks for %d particles of emitter type %d; its systems keep "
              "their settings",
              shown.c_str(), maxParticles, emitterType);
        dictionary->release();
        WKResourceWatcher::noteUnreadable();
        return true;
    }
    // The systems share one file, so one of them names its mistakes for all.
    systems.front()->logMistakenKeys(dictionary);
    for (WKParticleSystem* system : systems) {
        if (!system->takeSettings(dictionary, static_cast<unsigned int>(maxParticles))) {
            WKResourceWatcher::noteUnreadable();
            break;  // the texture's line is said; the others would say it again
        }
    }
    dictionary->release();
    return true;
}

// Applies a reloaded file to a running system without restarting it. Returns false, with the
// settings unchanged, when the texture cannot be made.
bool WKParticleSystem::takeSettings(WKDictionary* dictionary, unsigned int totalParticles) {
    // The texture first: one that cannot be made leaves every setting as it was.
    const size_t slash = m_sPlistFile.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_sPlistFile.substr(0, slash + 1);
    // initTextureFromDictionary() clears this flag before it can fail, so the old value is kept to
    // be put back.
    const bool opacityModifyRGB = m_bOpacityModifyRGB;
    if (!m_pBatchNode && !initTextureFromDictionary(dictionary, folder.c_str())) {
        m_bOpacityModifyRGB = opacityModifyRGB;
        return false;
    }
    // Cut before the comparison, so a file that asks for more than the limit does not disturb a
    // system already holding the limit.
    totalParticles = totalParticles > kMaxTotalParticles ? kMaxTotalParticles : totalParticles;
    if (totalParticles != m_uTotalParticles) {
        // A new total starts a system afresh; this one keeps its clock and
        // the particles that fit.
        const float elapsed = m_fElapsed;
        const float emitCounter = m_fEmitCounter;
        const bool active = m_bIsActive;
        const unsigned int live = std::min(m_uParticleCount, totalParticles);
        // Copied out because the call below may replace the array the records live in.
        const std::vector<wkParticle> kept(m_pParticles, m_pParticles + live);
        setTotalParticles(totalParticles);
        // When the new total was refused, the old array and its records still stand and nothing is
        // copied back.
        if (m_uTotalParticles == totalParticles) {
            for (unsigned int i = 0; i < live; ++i) {
                // The atlas index belongs to the slot rather than to the particle, so each slot
                // keeps its own number while the rest of the record is restored.
                const unsigned int atlasIndex = m_pParticles[i].atlasIndex;
                m_pParticles[i] = kept[i];
                m_pParticles[i].atlasIndex = atlasIndex;
            }
            m_uParticleCount = live;
        }
        // Put back in either case, so emission carries on from the same moment and a stopped
        // system stays stopped.
        m_fElapsed = elapsed;
        m_fEmitCounter = emitCounter;
        m_bIsActive = active;
    }
    // The node stays where it is: the file's place is where a system starts.
    const WKPoint position = getPosition();
    readSettings(dictionary);
    setPosition(position);
    // Needed again here: readSettings() has just overwritten the blend function, and setTexture()
    // ran before that, or returned early because the texture was the same.
    updateBlendFunc();
    return true;
}

// Tries the named image file first, then the image embedded in the dictionary. A dictionary that
// yields neither still returns true, and the system is left without a new texture; false is kept
// for an embedded image that is present but cannot be decoded.
bool WKParticleSystem::initTextureFromDictionary(WKDictionary* dictionary, const char* dirname) {
    m_bOpacityModifyRGB = false;

    // Only the last component of the name comes from the file; it is looked
    // for in the particle file's own folder, under the rule for every name
    // a data file gives. An empty last component names no file at all.
    const std::string textureName = dictionary->valueForKey("textureFileName")->getCString();
    const size_t slash = textureName.rfind('/');
    // "art/spark.png" is looked for as "spark.png"; a name ending in a slash leaves nothing to
    // look for.
    const std::string lastComponent = slash == std::string::npos ? textureName : textureName.substr(slash + 1);
    // The referring file: the particle file's own name in the folder it was
    // asked for by, so that a refusal names the file.
    std::string referrer = dirname ? dirname : "";
    const size_t fileSlash = m_sPlistFile.rfind('/');
    // With the folder "fx/" and a file smoke.plist this gives "fx/smoke.plist". A system read from
    // no file adds nothing, which leaves the folder alone.
    referrer += fileSlash == std::string::npos ? m_sPlistFile : m_sPlistFile.substr(fileSlash + 1);
    const std::string key =
        lastComponent.empty()
            ? std::string()
            : WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(lastComponent.c_str(), referrer.c_str());

    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    if (!key.empty()) {
        // Loaded without a log line, because a missing file is no failure as long as an embedded
        // image can take its place.
        WKTexture2D* texture = cache->addImageQuietly(key.c_str(), false);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    WKString* embedded = dictionary->valueForKey("textureImageData");
    // With no embedded image the refused file is worth a line, but only if the dictionary named
    // one.
    if (embedded->length() == 0) {
        if (!key.empty()) {
            WKLog("WKParticleSystem: %s: cannot load the texture %s (%s) and no image is embedded; the system draws "
                  "nothing",
                  sourceName(), HostQuote::quoted(key).c_str(), cache->lastRefusal().c_str());
        }
        return true;
    }

    unsigned char* decoded = nullptr;
    // The embedded image is wrapped three times: base64 text around compressed bytes around an
    // image file. Each layer's buffer is freed once the next has been made from it.
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(embedded->getCString()), embedded->length(), &decoded);
    if (!decoded) {
        WKLog("WKParticleSystem: %s: the embedded image is not base64 text", sourceName());
        return false;
    }
    unsigned char* inflated = nullptr;
    unsigned int inflatedLength = 0;
    unsigned int stated = 0;
    // A length of 0 or less becomes 0, which skips inflating and ends at the "cannot be inflated"
    // line below.
    const unsigned int length = decodedLength > 0 ? static_cast<unsigned int>(decodedLength) : 0u;
    if (ZipUtils::gzipStatedSize(decoded, length, &stated)) {
        // A gzip body states its size: it is never inflated past it.
        bool past = false;
        inflatedLength = ZipUtils::inflateMemoryAtMost(decoded, length, &inflated, stated, &past);
        if (past) {
            delete[] decoded;
            WKLog("WKParticleSystem: %s: the embedded image holds more than the %u bytes its gzip body states; it "
                  "was refused at the first byte past them",
                  sourceName(), stated);
            return false;
        }
    } else if (length > 0) {
        inflatedLength = ZipUtils::inflateMemory(decoded, length, &inflated);
    }
    delete[] decoded;
    if (!inflated || inflatedLength == 0) {
        // inflated may be null here, which delete[] accepts.
        delete[] inflated;
        WKLog("WKParticleSystem: %s: the embedded image cannot be inflated", sourceName());
        return false;
    }

    WKImage* image = new WKImage();
    const bool decodedImage = image->initWithImageData(inflated, static_cast<int>(inflatedLength),
                                                       WKImage::kFmtUnknown, 0, 0, 8);
    delete[] inflated;
    if (!decodedImage) {
        image->release();
        WKLog("WKParticleSystem: %s: the embedded image cannot be decoded", sourceName());
        return false;
    }

    // An image with no usable name is not stored: a shared key would hand
    // the first such image to every later file.
    WKTexture2D* texture = cache->addImageWithKey(image, key.empty() ? nullptr : key.c_str());
    image->release();
    // A texture without a GL name cannot be drawn, so it is not set; the system itself is still
    // made.
    if (texture && texture->getName() != 0) {
        setTexture(texture);
    }
    // Without a key the cache keeps no reference, so the one returned is given up here.
    // setTexture() has retained its own, which keeps the texture alive.
    if (texture && key.empty()) {
        texture->release();
    }
    return true;
}

// Gives the system a zeroed record array, puts its state back to the defaults and schedules its
// updates. It may be called again on the same system: the old array is freed, and the live
// particles go with it.
bool WKParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
    if (numberOfParticles > kMaxTotalParticles) {
        // Particles past what one draw indexes would cost their records,
        // quads and simulation every update, and could never be seen.
        WKLog("WKParticleSystem: %s asks for %u particles; one draw shows at most %u, so it holds %u",
              quotedSource().c_str(), numberOfParticles, kMaxTotalParticles, kMaxTotalParticles);
        numberOfParticles = kMaxTotalParticles;
    }
    m_uTotalParticles = numberOfParticles;

    std::free(m_pParticles);
    m_pParticles = nullptr;
    // Set to 0 before the allocation, so that a failed calloc leaves counts that agree with the
    // missing array.
    m_uAllocatedParticles = 0;
    // Live records died with the old array.
    m_uParticleCount = 0;
    m_uParticleIndex = 0;

    // At least one record so that a total of 0 still has an array.
    m_pParticles =
        static_cast<wkParticle*>(std::calloc(numberOfParticles ? numberOfParticles : 1u, sizeof(wkParticle)));
    if (!m_pParticles) {
        // An emitter with no records must not think it may emit.
        m_uTotalParticles = 0;
        return false;
    }
    m_uAllocatedParticles = numberOfParticles;

    if (m_pBatchNode) {
        // In a batch, each record owns the quad at its own index, counted from the start of the
        // system's run.
        for (unsigned int i = 0; i < m_uAllocatedParticles; ++i) {
            m_pParticles[i].atlasIndex = i;
        }
    }

    m_bIsActive = true;
    // These defaults overwrite the blend function, position type and mode, so callers set their
    // own values after this call, as initWithDictionary() does.
    m_tBlendFunc = kWKBlendFuncPremultiplied;
    m_ePositionType = kWKPositionTypeFree;
    m_eEmitterMode = kWKParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    m_bTransformSystemDirty = false;

    scheduleUpdateWithPriority(1);
    return true;
}

// ---- emission -------------------------------------------------------------

bool WKParticleSystem::addParticle() {
    // Not just equality: the total may have been lowered below the live count.
    if (m_uParticleCount >= m_uTotalParticles || m_uParticleCount >= m_uAllocatedParticles) {
        return false;
    }
    // The record just past the live ones is the next free one. initParticle() leaves its
    // atlasIndex alone, so the particle takes over the quad that goes with that record.
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

// Fills a record with values spread around the settings: each is its base plus its variance times
// a draw between -1 and 1. Rates of change are worked out here once, as the distance from start to
// end divided by the lifetime, so update() only has to add them up.
void WKParticleSystem::initParticle(wkParticle* particle) {
    // Every random draw is its own statement: the order of draws is part of
    // what a seed reproduces.
    float r = randomMinus1To1();
    float timeToLive = m_fLife + m_fLifeVar * r;
    // A life of 1 with a variance of 0.5 and a draw of -0.4 gives 0.8 seconds; a variance larger
    // than the life could go below zero, which becomes 0.
    particle->timeToLive = timeToLive > 0.0f ? timeToLive : 0.0f;

    r = randomMinus1To1();
    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * r;
    r = randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * r;

    wkColor4F start;
    r = randomMinus1To1();
    start.r = wkClampf(m_tStartColor.r + m_tStartColorVar.r * r, 0.0f, 1.0f);
    r = randomMinus1To1();
    start.g = wkClampf(m_tStartColor.g + m_tStartColorVar.g * r, 0.0f, 1.0f);
    r = randomMinus1To1();
    start.b = wkClampf(m_tStartColor.b + m_tStartColorVar.b * r, 0.0f, 1.0f);
    r = randomMinus1To1();
    start.a = wkClampf(m_tStartColor.a + m_tStartColorVar.a * r, 0.0f, 1.0f);

    wkColor4F end;
    r = randomMinus1To1();
    end.r = wkClampf(m_tEndColor.r + m_tEndColorVar.r * r, 0.0f, 1.0f);
    r = randomMinus1To1();
    end.g = wkClampf(m_tEndColor.g + m_tEndColorVar.g * r, 0.0f, 1.0f);
    r = randomMinus1To1();
    end.b = wkClampf(m_tEndColor.b + m_tEndColorVar.b * r, 0.0f, 1.0f);
    r = randomMinus1To1();
    end.a = wkClampf(m_tEndColor.a + m_tEndColorVar.a * r, 0.0f, 1.0f);

    // A time to live of 0 makes these infinite or NaN; such a particle is
    // retired before any quad is written for it.
    const float ttl = particle->timeToLive;
    // An alpha going from 1 to 0 over 2 seconds gets a change of -0.5 a second. Both ends were
    // clamped to the range 0 to 1, so the values between them stay within it too.
    particle->color = start;
    particle->deltaColor.r = (end.r - start.r) / ttl;
    particle->deltaColor.g = (end.g - start.g) / ttl;
    particle->deltaColor.b = (end.b - start.b) / ttl;
    particle->deltaColor.a = (end.a - start.a) / ttl;

    r = randomMinus1To1();
    float startSize = m_fStartSize + m_fStartSizeVar * r;
    startSize = startSize > 0.0f ? startSize : 0.0f;
    particle->size = startSize;
    // The special end size keeps the size constant. No number is drawn on this path, so a seeded
    // run gives different later values from one with an end size.
    if (m_fEndSize == kWKParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0.0f;
    } else {
        r = randomMinus1To1();
        float endSize = m_fEndSize + m_fEndSizeVar * r;
        endSize = endSize > 0.0f ? endSize : 0.0f;
        particle->deltaSize = (endSize - startSize) / ttl;
    }

    r = randomMinus1To1();
    const float startSpin = m_fStartSpin + m_fStartSpinVar * r;
    r = randomMinus1To1();
    const float endSpin = m_fEndSpin + m_fEndSpinVar * r;
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / ttl;

    // Remembers where the system stood at birth, in world space for free particles and in the
    // parent's space for relative ones. For other position types the field is left alone, and
    // update() does not read it.
    if (m_ePositionType == kWKPositionTypeRelative) {
        particle->startPos = m_obPosition;
    } else if (m_ePositionType == kWKPositionTypeFree) {
        particle->startPos = convertToWorldSpace(WKPointZero);
    }

    r = randomMinus1To1();
    const float a = (m_fAngle + m_fAngleVar * r) * kDegreesToRadians;

    if (m_eEmitterMode == kWKParticleModeGravity) {
        // The angle counts counter-clockwise from the positive x axis: 90 degrees at a speed of
        // 100 gives a velocity of about (0, 100).
        const WKPoint unit(cosf(a), sinf(a));
        r = randomMinus1To1();
        const float speed = m_fSpeed + m_fSpeedVar * r;
        particle->dir = unit * speed;
        r = randomMinus1To1();
        particle->radialAccel = m_fRadialAccel + m_fRadialAccelVar * r;
        r = randomMinus1To1();
        particle->tangentialAccel = m_fTangentialAccel + m_fTangentialAccelVar * r;
        if (m_bRotationIsDir) {
            // Replaces the start spin drawn above with the direction of flight at birth. update()
            // does not aim the particle again; it only adds deltaRotation.
            particle->rotation = atan2f(particle->dir.y, particle->dir.x) * kRadiansToDegreesClockwise;
        }
    } else {
        r = randomMinus1To1();
        particle->radius = m_fStartRadius + m_fStartRadiusVar * r;
        // Drawn even when unused, so the sequence does not depend on the end radius.
        r = randomMinus1To1();
        if (m_fEndRadius == kWKParticleStartRadiusEqualToEndRadius) {
            particle->deltaRadius = 0.0f;
        } else {
            const float endRadius = m_fEndRadius + m_fEndRadiusVar * r;
            // A radius going from 100 to 0 over 2 seconds shrinks by 50 a second.
            particle->deltaRadius = (endRadius - particle->radius) / ttl;
        }
        particle->angle = a;
        r = randomMinus1To1();
        particle->angularSpeed = (m_fRotatePerSecond + m_fRotatePerSecondVar * r) * kDegreesToRadians;
    }
}

// Ends emission only; particles already alive go on until their time is up.
void WKParticleSystem::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0.0f;
}

void WKParticleSystem::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0.0f;
    for (unsigned int i = 0; i < m_uParticleCount; ++i) {
        // The records are not dropped here: with no time left, they are retired by the next update
        // that runs while the system is visible.
        m_pParticles[i].timeToLive = 0.0f;
    }
}

// ---- simulation -----------------------------------------------------------

void WKParticleSystem::update(float dt) {
    if (m_bIsActive && m_fEmissionRate != 0.0f) {
        // The counter does not advance while the system is full, so no backlog builds up to burst
        // out when places come free.
        if (m_uParticleCount < m_uTotalParticles) {
            // A negative or infinite rate makes the period 0 or negative: the
            // loop then fills the system, bounded by the total.
            const float period = 1.0f / m_fEmissionRate;
            m_fEmitCounter += dt;
            while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > period) {
                if (!addParticle()) {
                    break;
                }
                // The remainder is carried to the next update. At 50 particles a second the period
                // is 0.02: a step of 0.05 emits two and leaves about 0.01.
                m_fEmitCounter -= period;
            }
        }
        m_fElapsed += dt;
        // The special infinite duration must be ruled out first, or the comparison would be made
        // against a marker instead of a time.
        if (m_fDuration != kWKParticleDurationInfinity && m_fDuration < m_fElapsed) {
            stopSystem();
        }
    }

    m_uParticleIndex = 0;

    WKPoint current;
    if (m_ePositionType == kWKPositionTypeFree) {
        // Where the system stands now, in the same space as the startPos that initParticle()
        // recorded; the difference between them is how far it has moved since.
        current = convertToWorldSpace(WKPointZero);
    } else if (m_ePositionType == kWKPositionTypeRelative) {
        current = m_obPosition;
    }

    // While hidden, particles neither age nor move, yet the emission above goes on until the total
    // is reached.
    if (m_bVisible) {
        while (m_uParticleIndex < m_uParticleCount) {
            wkParticle* p = &m_pParticles[m_uParticleIndex];
            p->timeToLive -= dt;

            if (p->timeToLive > 0.0f) {
                if (m_eEmitterMode == kWKParticleModeGravity) {
                    WKPoint radial;
                    // A particle exactly at the origin has no outward direction and a zero vector
                    // cannot be normalised, so there only gravity acts on it.
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f) {
                        radial = wkPointNormalize(p->pos);
                    }
                    // The outward direction turned a quarter counter-clockwise: (1, 0) gives (0,
                    // 1). It is taken before radial is scaled, so the two accelerations do not
                    // mix.
                    WKPoint tangential(-radial.y, radial.x);
                    tangential = tangential * p->tangentialAccel;
                    radial = radial * p->radialAccel;
                    const WKPoint acceleration = radial + tangential + m_tGravity;
                    // The velocity changes first and the position then uses the new one: a
                    // velocity of 100 upwards with a gravity of -50 and a step of 0.1 becomes 95,
                    // and the particle rises by 9.5.
                    p->dir = p->dir + acceleration * dt;
                    p->pos = p->pos + p->dir * dt;
                } else {
                    p->angle += p->angularSpeed * dt;
                    p->radius += p->deltaRadius * dt;
                    // The signs place angle 0 at (-radius, 0), to the left of the centre. The
                    // position is set afresh in each step, so the source position and its variance
                    // have no effect in this mode.
                    p->pos.x = -cosf(p->angle) * p->radius;
                    p->pos.y = -sinf(p->angle) * p->radius;
                }

                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;

                p->size += p->deltaSize * dt;
                // Rounding or a long step may carry a shrinking particle past zero; a negative
                // size would turn its quad inside out.
                if (p->size <= 0.0f) {
                    p->size = 0.0f;
                }
                p->rotation += p->deltaRotation * dt;

                WKPoint drawn;
                if (m_ePositionType == kWKPositionTypeFree || m_ePositionType == kWKPositionTypeRelative) {
                    // Takes the system's own movement back out. A particle born with the system at
                    // x 100 and having pos 5 is drawn at -5 once the system is at 110, and 110 - 5
                    // is still 105.
                    drawn = p->pos - (current - p->startPos);
                } else {
                    drawn = p->pos;
                }
                // A batch draws in its own space and does not apply the
                // system's transform.
                if (m_pBatchNode) {
                    drawn = drawn + m_obPosition;
                }
                updateQuadWithParticle(p, drawn);
                ++m_uParticleIndex;
            } else {
                // Read before the record is overwritten by the last one, since the quad to clear
                // is the dead particle's.
                const unsigned int freedAtlasIndex = p->atlasIndex;
                const unsigned int last = m_uParticleCount - 1;
                if (m_uParticleIndex != last) {
                    // The last live record fills the hole, which keeps the live ones packed
                    // without shifting the array. Their order is not kept.
                    m_pParticles[m_uParticleIndex] = m_pParticles[last];
                }
                if (m_pBatchNode) {
                    m_pBatchNode->clearParticleQuad(m_uAtlasIndex + freedAtlasIndex);
                    // The moved particle keeps its own quad; the freed quad
                    // goes with the free record.
                    m_pParticles[last].atlasIndex = freedAtlasIndex;
                }
                // The index is not advanced: with five particles and a dead one at 1, record 4
                // moves to 1, the count becomes 4, and the next pass steps that moved particle,
                // which has not been aged in this update yet.
                --m_uParticleCount;
                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    unscheduleUpdate();
                    // Removing may destroy this system: nothing runs after it.
                    if (m_pParent) {
                        m_pParent->removeChildWithCleanup(this, true);
                    }
                    return;
                }
            }
        }
        // The live particles have just been passed on under the present transform. A hidden system
        // skips this and keeps the flag until it is shown.
        m_bTransformSystemDirty = false;
    }

    // In a batch the quads live in the batch's atlas and the batch draws them, so the system has
    // nothing of its own to finish.
    if (!m_pBatchNode) {
        postStep();
    }
}

void WKParticleSystem::updateWithNoTime() {
    // A step of zero ages and moves nothing, but hands every live particle of a visible system on
    // again, so quads can be brought up to date after a change.
    update(0.0f);
}

// Does nothing in this class; update() calls it once for each particle that survives a step, with
// the position at which it is to be drawn.
void WKParticleSystem::updateQuadWithParticle(wkParticle* /*particle*/, const WKPoint& /*newPosition*/) {}

void WKParticleSystem::postStep() {}

// ---- batch, total, texture and blending ----------------------------------

void WKParticleSystem::setBatchNode(WKParticleBatch* batchNode) {
    if (m_pBatchNode == batchNode) {
        return;
    }
    // Held without a reference, so the batch must clear this pointer before it goes; its
    // destructor does so.
    m_pBatchNode = batchNode;
    if (batchNode) {
        // Retiring a particle outside a batch copies a whole record, index included, so two
        // records may share an index by now. Numbering them afresh gives each its own quad again.
        for (unsigned int i = 0; i < m_uAllocatedParticles; ++i) {
            m_pParticles[i].atlasIndex = i;
        }
    }
}

// The total may move freely below what was allocated. Lowering it kills nothing: particles above
// the new total live out their time, and addParticle() refuses new ones until the count has fallen
// below it.
void WKParticleSystem::setTotalParticles(unsigned int totalParticles) {
    if (totalParticles > m_uAllocatedParticles) {
        WKLog("WKParticleSystem: a total of %u is more than the %u particles allocated", totalParticles,
              m_uAllocatedParticles);
        return;
    }
    m_uTotalParticles = totalParticles;
}

void WKParticleSystem::setTexture(WKTexture2D* texture) {
    if (m_pTexture == texture) {
        return;
    }
    // The new texture is retained before the old one is released, so that letting go of the old
    // cannot take the new one with it.
    WK_SAFE_RETAIN(texture);
    WK_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    updateBlendFunc();
}

void WKParticleSystem::setBlendFunc(wkBlendFunc blendFunc) {
    if (m_tBlendFunc.src == blendFunc.src && m_tBlendFunc.dst == blendFunc.dst) {
        return;
    }
    m_tBlendFunc = blendFunc;
    // The function asked for may not be the one kept: the premultiplied pair is replaced when the
    // texture's alpha is not premultiplied.
    updateBlendFunc();
}

// Fits the blend function to the texture. Only the pair GL_ONE and GL_ONE_MINUS_SRC_ALPHA is
// looked at: a premultiplied texture keeps it and sets m_bOpacityModifyRGB, and any other texture
// gets the straight alpha pair. Every other pair stands, with the flag cleared. Without a texture
// there is nothing to decide by, and both stay as they are.
void WKParticleSystem::updateBlendFunc() {
    if (!m_pTexture) {
        return;
    }
    m_bOpacityModifyRGB = false;
    if (m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_pTexture->hasPremultipliedAlpha()) {
            m_bOpacityModifyRGB = true;
        } else {
            m_tBlendFunc = kWKBlendFuncStraightAlpha;
        }
    }
}

bool WKParticleSystem::isBlendAdditive() {
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void WKParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE;
    } else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc = kWKBlendFuncStraightAlpha;
    } else {
        m_tBlendFunc = kWKBlendFuncPremultiplied;
    }
}

// ---- transform ------------------------------------------------------------

void WKParticleSystem::setScaleX(float scaleX) {
    // This setter and the three below mark the transform as changed before passing the value on;
    // the mark stays until an update of the visible system has gone through its particles.
    m_bTransformSystemDirty = true;
    WKNode::setScaleX(scaleX);
}

void WKParticleSystem::setScaleY(float scaleY) {
    m_bTransformSystemDirty = true;
    WKNode::setScaleY(scaleY);
}

void WKParticleSystem::setScale(float scale) {
    m_bTransformSystemDirty = true;
    WKNode::setScale(scale);
}

void WKParticleSystem::setRotation(float rotation) {
    m_bTransformSystemDirty = true;
    WKNode::setRotation(rotation);
}

}  // namespace wick
