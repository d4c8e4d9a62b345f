#pragma once

#include <map>
#include <string>

namespace wick {

class WKObject;

namespace extension {

// The process-wide table from class names to makers, through which editor
// files name the classes of widgets, property readers and components.
//
// Names are compared exactly (case-sensitive, whole string). The first
// registration of a name wins: later ones change nothing, so every unit may
// register its names as often as it likes. Entries are never removed; the
// factory lives to the end of the process. What a maker returns decides
// ownership: widgets and components come new and autoreleased, readers are
// their own process-wide singletons. Main thread only.
class ObjectFactory {
public:
    typedef WKObject* (*Instance)();

    // A registration record. Building one from a name and a maker registers
    // it: that is the act of registration.
    struct TInfo {
        TInfo();
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& other);
        TInfo& operator=(const TInfo& other);
        ~TInfo();

        std::string m_className;
        Instance m_instance;
    };

    virtual ~ObjectFactory();

    // Made on the first call, never destroyed. The first call also
    // registers every widget, reader and component class of the extensions
    // (registerExtensionClasses), so every name is there before any lookup.
    static ObjectFactory* getInstance();

    // Inserts the record unless its name is already registered.
    void registerType(const TInfo& t);
    // The maker's result for the name, or null when the name is unknown or
    // has no maker.
    WKObject* createObject(const std::string& name);
    // As createObject, after the editor's older class names are read as
    // today's: "Panel" as "Layout", "TextArea" as "Label", "TextButton" as
    // "Button".
    WKObject* createGUI(std::string name);

private:
    ObjectFactory();

    std::map<std::string, TInfo> m_typeMap;
};

}  // namespace extension
}  // namespace wick
