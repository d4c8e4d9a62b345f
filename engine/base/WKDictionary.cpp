/*
 * Keeps reference-counted objects in a uthash table under text or integer keys. Both setObject
 * overloads look up the key's entry and hand it to putObject, which inserts or replaces through
 * setObjectUnSafe. Removals end in removeObjectForElement, which unlinks the entry, releases its
 * value and frees it, so an entry holds one reference on its value from insertion to removal. The
 * key kind is set by the first insertion and stays when the table is emptied.
 */
#include "engine/base/WKDictionary.h"

#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"

namespace wick {

// Keeps the last 255 characters of a longer key: for 300 characters the pointer skips 45 and the
// rest is copied. The object is stored without a retain because setObjectUnSafe has already taken
// one.
WKDictElement::WKDictElement(const char* pszKey, WKObject* pObject) : m_iKey(0), m_pObject(pObject) {
    size_t len = std::strlen(pszKey);
    const size_t maxLen = WK_DICT_MAX_KEY_LEN - 1;
    if (len > maxLen) {
        pszKey += len - maxLen;
        len = maxLen;
    }
    std::memcpy(m_szKey, pszKey, len);
    m_szKey[len] = '\0';
    // The handle's key pointer stays NULL until the entry is added to the table; isIntKeyed reads
    // that pointer to tell the two kinds of entry apart.
    std::memset(&hh, 0, sizeof(hh));
}

WKDictElement::WKDictElement(intptr_t iKey, WKObject* pObject) : m_iKey(iKey), m_pObject(pObject) {
    m_szKey[0] = '\0';
    std::memset(&hh, 0, sizeof(hh));
}

WKDictionary::WKDictionary() : m_pElements(nullptr), m_eDictType(kWKDictNone) {}

WKDictionary::~WKDictionary() {
    removeAllObjects();
}

WKDictionary* WKDictionary::create() {
    WKDictionary* pRet = new WKDictionary();
    pRet->autorelease();
    return pRet;
}

WKDictionary* WKDictionary::createWithDictionary(WKDictionary* srcDict) {
    if (srcDict == nullptr) {
        return nullptr;
    }
    WKDictionary* pNew = static_cast<WKDictionary*>(srcDict->copy());
    pNew->autorelease();
    return pNew;
}

unsigned int WKDictionary::count() const {
    return HASH_COUNT(m_pElements);
}

WKArray* WKDictionary::allKeys() {
    unsigned int iKeyCount = count();
    if (iKeyCount == 0) {
        return nullptr;
    }
    WKArray* pArray = WKArray::createWithCapacity(iKeyCount);
    WKDictElement* pElement;
    WK_DICT_FOREACH(this, pElement) {
        WKObject* pKey;
        if (m_eDictType == kWKDictInt) {
            // Keys are pointer-sized but boxed as int: the high half is dropped.
            pKey = new WKInteger(static_cast<int>(pElement->m_iKey));
        } else {
            pKey = new WKString(pElement->m_szKey);
        }
        pArray->addObject(pKey);
        // The key came from new, so this gives up the local reference and leaves the array as its
        // holder.
        pKey->release();
    }
    return pArray;
}

WKDictElement* WKDictionary::findStrKey(const char* pszKey) {
    WKDictElement* pElement = nullptr;
    // The length leaves out the terminating zero, as it does on insertion; counting it here would
    // miss the entry.
    HASH_FIND(hh, m_pElements, pszKey, static_cast<unsigned>(std::strlen(pszKey)), pElement);
    return pElement;
}

WKDictElement* WKDictionary::findIntKey(intptr_t key) {
    WKDictElement* pElement = nullptr;
    // The raw bytes of the integer are hashed and compared, so the size must match the one used
    // when the entry was added.
    HASH_FIND(hh, m_pElements, &key, static_cast<unsigned>(sizeof(key)), pElement);
    return pElement;
}

WKObject* WKDictionary::objectForKey(const std::string& key) {
    if (m_eDictType == kWKDictNone || m_pElements == nullptr) {
        return nullptr;
    }
    WKDictElement* pElement = findStrKey(key.c_str());
    return pElement ? pElement->m_pObject : nullptr;
}

WKObject* WKDictionary::objectForKey(intptr_t key) {
    if (m_eDictType == kWKDictNone || m_pElements == nullptr) {
        return nullptr;
    }
    WKDictElement* pElement = findIntKey(key);
    return pElement ? pElement->m_pObject : nullptr;
}

WKString* WKDictionary::valueForKey(const std::string& key) {
    // An absent key gives NULL and the cast keeps it NULL, so a missing value and one of another
    // type both end in the empty string.
    WKString* pStr = dynamic_cast<WKString*>(objectForKey(key));
    if (pStr == nullptr) {
        pStr = WKString::create("");
    }
    return pStr;
}

void WKDictionary::setObject(WKObject* pObject, const std::string& key) {
    WKAssert(pObject != nullptr, "a dictionary value must not be NULL");
    // NULL is turned away before the key kind is set, so a rejected call does not fix the kind of
    // a new dictionary.
    if (pObject == nullptr) {
        return;
    }
    if (m_eDictType == kWKDictNone) {
        m_eDictType = kWKDictStr;
    }
    // Look up the key as it will be stored: a key longer than the buffer keeps
    // only its tail, and searching by the full text would miss that entry and
    // add a second one under the same stored key.
    const size_t maxLen = WK_DICT_MAX_KEY_LEN - 1;
    const char* pszStored = key.c_str();
    const size_t len = std::strlen(pszStored);
    if (len > maxLen) {
        pszStored += len - maxLen;
    }
    // The full key is passed on because the entry's constructor cuts it to the same tail that was
    // just searched for.
    putObject(findStrKey(pszStored), pObject, key);
}

void WKDictionary::setObject(WKObject* pObject, intptr_t key) {
    WKAssert(pObject != nullptr, "a dictionary value must not be NULL");
    if (pObject == nullptr) {
        return;
    }
    if (m_eDictType == kWKDictNone) {
        m_eDictType = kWKDictInt;
    }
    putObject(findIntKey(key), pObject, key);
}

// When the same object is already stored nothing changes, so the entry also keeps its place in the
// order.
template <typename Key>
void WKDictionary::putObject(WKDictElement* pElement, WKObject* pObject, const Key& key) {
    if (pElement == nullptr) {
        setObjectUnSafe(pObject, key);
    } else if (pElement->m_pObject != pObject) {
        // Keep the old value alive until the new entry is in: it may be what
        // owns the new value.
        WKObject* pTmpObj = pElement->m_pObject;
        pTmpObj->retain();
        removeObjectForElement(pElement);
        setObjectUnSafe(pObject, key);
        pTmpObj->release();
    }
}

void WKDictionary::setObjectUnSafe(WKObject* pObject, const std::string& key) {
    pObject->retain();
    WKDictElement* pElement = new WKDictElement(key.c_str(), pObject);
    // The table keeps a pointer to the key instead of a copy, so it must point at the entry's own
    // buffer, which lives as long as the entry.
    HASH_ADD_KEYPTR(hh, m_pElements, pElement->m_szKey,
                    static_cast<unsigned>(std::strlen(pElement->m_szKey)), pElement);
}

void WKDictionary::setObjectUnSafe(WKObject* pObject, intptr_t key) {
    pObject->retain();
    WKDictElement* pElement = new WKDictElement(key, pObject);
    HASH_ADD_KEYPTR(hh, m_pElements, &pElement->m_iKey, static_cast<unsigned>(sizeof(pElement->m_iKey)),
                    pElement);
}

void WKDictionary::removeObjectForKey(const std::string& key) {
    if (m_eDictType == kWKDictNone || m_pElements == nullptr) {
        return;
    }
    // An unknown key gives a NULL element, which removeObjectForElement ignores.
    removeObjectForElement(findStrKey(key.c_str()));
}

void WKDictionary::removeObjectForKey(intptr_t key) {
    if (m_eDictType == kWKDictNone || m_pElements == nullptr) {
        return;
    }
    removeObjectForElement(findIntKey(key));
}

void WKDictionary::removeObjectsForKeys(WKArray* pKeyArray) {
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(pKeyArray, pObj) {
        // Only text keys name entries here; anything else in the list is skipped.
        WKString* pStr = dynamic_cast<WKString*>(pObj);
        if (pStr != nullptr) {
            removeObjectForKey(pStr->m_sString);
        }
    }
}

void WKDictionary::removeObjectForElement(WKDictElement* pElement) {
    if (pElement == nullptr) {
        return;
    }
    // Unlinked before the release, since releasing may destroy the value and run code that looks
    // in this dictionary again. The entry is freed last because its value pointer is still needed.
    // The element must belong to this dictionary.
    HASH_DEL(m_pElements, pElement);
    pElement->m_pObject->release();
    delete pElement;
}

void WKDictionary::removeAllObjects() {
    WKDictElement* pElement;
    WK_DICT_FOREACH(this, pElement) {
        removeObjectForElement(pElement);
    }
}

WKObject* WKDictionary::copyWithZone(WKZone*) {
    WKDictionary* pNewDict = new WKDictionary();
    // Set before the entries are copied, so a copy that ends up empty still has the source's key
    // kind.
    pNewDict->m_eDictType = m_eDictType;
    WKDictElement* pElement;
    WK_DICT_FOREACH(this, pElement) {
        WKObject* pTmpObj = pElement->m_pObject->copy();
        if (pTmpObj == nullptr) {
            if (pElement->isIntKeyed()) {
                WKLog("WKDictionary: the value of key %ld cannot be copied; left out of the copy",
                      static_cast<long>(pElement->m_iKey));
            } else {
                WKLog("WKDictionary: the value of key %s cannot be copied; left out of the copy",
                      HostQuote::quoted(pElement->m_szKey).c_str());
            }
            continue;
        }
        // Each entry keeps the kind of key it was stored under.
        if (pElement->isIntKeyed()) {
            pNewDict->setObject(pTmpObj, pElement->m_iKey);
        } else {
            pNewDict->setObject(pTmpObj, std::string(pElement->m_szKey));
        }
        // setObject has taken its own reference, so the one returned by copy is dropped here.
        pTmpObj->release();
    }
    return pNewDict;
}

void WKDictionary::acceptVisitor(WKDataVisitor& visitor) {
    visitor.visit(this);
}

WKDictionary* WKDictionary::newWithContentsOfFile(const char* pFileName) {
    return WKFileUtils::sharedFileUtils()->newDictionaryWithContentsOfFile(pFileName);
}

WKDictionary* WKDictionary::createWithContentsOfFile(const char* pFileName) {
    WKDictionary* pRet = newWithContentsOfFile(pFileName);
    // A failed load gives NULL, which must not reach autorelease.
    if (pRet != nullptr) {
        pRet->autorelease();
    }
    return pRet;
}

}  // namespace wick
