#pragma once

#include <rapidjson/document.h>

namespace wick {
namespace ui {
class Widget;
}

namespace extension {

class CsbLoader;
struct CsbNode;

// What the tree builders ask of a property reader: apply a widget's options,
// from a JSON object or from the option nodes of a binary tree. Readers are
// process-wide singletons found by class name through the object factory;
// callers never delete them through this interface.
class WidgetReaderProtocol {
public:
    virtual void setPropsFromJsonDictionary(ui::Widget* widget,
                                            const rapidjson::Value& options) = 0;
    virtual void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader,
                                    const CsbNode* options) = 0;

protected:
    ~WidgetReaderProtocol() = default;
};

}  // namespace extension
}  // namespace wick
