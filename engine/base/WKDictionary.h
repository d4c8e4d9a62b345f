#pragma once

#include <cstdint>
#include <string>

#include <uthash.h>

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKString;

// Which kind of key a dictionary uses; fixed by its first insertion.
enum WKDictKeyType {
    kWKDictNone = 0,
    kWKDictStr = 1,
    kWKDictInt = 2,
};

// Longest string key kept, plus its terminating zero. Longer keys keep their
// last characters, so a long key is found again only by that tail.
#define WK_DICT_MAX_KEY_LEN 256

// One entry of a WKDictionary. Made and destroyed only by the dictionary.
class WKDictElement {
public:
    // The string key; empty for an integer-keyed entry.
    const char* getStrKey() const { return m_szKey; }
    // The integer key; 0 for a string-keyed entry.
    intptr_t getIntKey() const { return m_iKey; }
    WKObject* getObject() const { return m_pObject; }

private:
    WKDictElement(const char* pszKey, WKObject* pObject);
    WKDictElement(intptr_t iKey, WKObject* pObject);
    ~WKDictElement() {}
    WKDictElement(const WKDictElement&) = delete;
    WKDictElement& operator=(const WKDictElement&) = delete;

    bool isIntKeyed() const { return hh.key == &m_iKey; }

    char m_szKey[WK_DICT_MAX_KEY_LEN];
    intptr_t m_iKey;
    WKObject* m_pObject;

public:
    UT_hash_handle hh;

    friend class WKDictionary;
};

// Walks a dictionary's entries in insertion order; a NULL dictionary has
// none. The next entry is taken before the body runs, so the body may remove
// the current one. The dictionary expression is evaluated once. (The NULL
// test lives in firstElementOf: written here it would compare `this` with
// NULL when a member function walks its own dictionary.)
#define WK_DICT_FOREACH(__dict__, __el__)                                                         \
    for (::wick::WKDictElement* wkDictNext_##__el__ =                                             \
             ((__el__) = ::wick::WKDictionary::firstElementOf(__dict__)) != nullptr               \
                 ? static_cast<::wick::WKDictElement*>((__el__)->hh.next)                         \
                 : nullptr;                                                                       \
         (__el__) != nullptr;                                                                     \
         (__el__) = wkDictNext_##__el__,                                                          \
         wkDictNext_##__el__ = (__el__) ? static_cast<::wick::WKDictElement*>((__el__)->hh.next)  \
                                        : nullptr)

// Hash map from string or integer keys to retained objects, one key kind per
// dictionary, remembering insertion order. Lookups do not retain.
class WKDictionary : public WKObject {
public:
    WKDictionary();
    ~WKDictionary() override;

    static WKDictionary* create();
    // An autoreleased deep copy; NULL for a NULL source.
    static WKDictionary* createWithDictionary(WKDictionary* srcDict);
    // A property-list file read through the file utilities: a new dictionary
    // the caller owns, or NULL when the file is missing or not a dictionary.
    static WKDictionary* newWithContentsOfFile(const char* pFileName);
    // The same, autoreleased; NULL (nothing autoreleased) on failure.
    static WKDictionary* createWithContentsOfFile(const char* pFileName);

    unsigned int count() const;
    // The keys in insertion order (WKString or WKInteger), NULL when empty.
    WKArray* allKeys();

    WKObject* objectForKey(const std::string& key);
    WKObject* objectForKey(intptr_t key);
    // The value when it is a WKString, else an empty autoreleased string.
    WKString* valueForKey(const std::string& key);

    // Inserts, or replaces; a replaced key moves to the end of the order.
    void setObject(WKObject* pObject, const std::string& key);
    void setObject(WKObject* pObject, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(WKArray* pKeyArray);
    void removeObjectForElement(WKDictElement* pElement);
    void removeAllObjects();

    // A deep copy, not autoreleased: each value is copied with its own copy.
    WKObject* copyWithZone(WKZone* pZone) override;
    void acceptVisitor(WKDataVisitor& visitor) override;

    WKDictKeyType getKeyType() const { return m_eDictType; }

    // The first entry in insertion order; NULL for an empty or NULL dictionary.
    static WKDictElement* firstElementOf(const WKDictionary* pDict) {
        return pDict ? pDict->m_pElements : nullptr;
    }

    // Head of the table and of the insertion order; NULL when empty.
    WKDictElement* m_pElements;

private:
    void setObjectUnSafe(WKObject* pObject, const std::string& key);
    void setObjectUnSafe(WKObject* pObject, intptr_t key);
    // Inserts under the key, or replaces the value of the element found for it.
    template <typename Key>
    void putObject(WKDictElement* pElement, WKObject* pObject, const Key& key);
    WKDictElement* findStrKey(const char* pszKey);
    WKDictElement* findIntKey(intptr_t key);

    WKDictKeyType m_eDictType;
};

}  // namespace wick
