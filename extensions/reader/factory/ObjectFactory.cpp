#include "extensions/reader/factory/ObjectFactory.h"

#include "extensions/reader/factory/ExtensionClasses.h"

namespace wick {
namespace extension {

ObjectFactory::TInfo::TInfo() : m_className(), m_instance(nullptr) {}

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : m_className(type), m_instance(ins) {
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const TInfo& other) : m_className(other.m_className), m_instance(other.m_instance) {}

ObjectFactory::TInfo& ObjectFactory::TInfo::operator=(const TInfo& other) {
    m_className = other.m_className;
    m_instance = other.m_instance;
    return *this;
}

ObjectFactory::TInfo::~TInfo() {
    m_className.clear();
    m_instance = nullptr;
}

ObjectFactory::ObjectFactory() {}

ObjectFactory::~ObjectFactory() { m_typeMap.clear(); }

ObjectFactory* ObjectFactory::getInstance() {
    // Never destroyed: records built during static initialisation and
    // destruction may still reach it.
    static ObjectFactory* s_factory = nullptr;
    if (s_factory == nullptr) {
        // Published before the table is filled: each record of the table
        // registers itself through this same call, which must then find
        // the factory already made.
        s_factory = new ObjectFactory();
        // The whole table, here rather than from static records of the
        // classes' units, which the linker may leave out of a program that
        // names none of their symbols; a lookup can never find it empty.
        registerExtensionClasses();
    }
    return s_factory;
}

void ObjectFactory::registerType(const TInfo& t) { m_typeMap.insert(std::make_pair(t.m_className, t)); }

WKObject* ObjectFactory::createObject(const std::string& name) {
    std::map<std::string, TInfo>::const_iterator it = m_typeMap.find(name);
    if (it == m_typeMap.end() || it->second.m_instance == nullptr) {
        return nullptr;
    }
    return it->second.m_instance();
}

WKObject* ObjectFactory::createGUI(std::string name) {
    if (name == "Panel") {
        name = "Layout";
    } else if (name == "TextArea") {
        name = "Label";
    } else if (name == "TextButton") {
        name = "Button";
    }
    return createObject(name);
}

}  // namespace extension
}  // namespace wick
