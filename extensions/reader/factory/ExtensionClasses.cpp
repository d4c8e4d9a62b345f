#include "extensions/reader/factory/ExtensionClasses.h"

#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/reader/factory/ObjectFactory.h"

namespace wick {
namespace extension {

void registerExtensionClasses() {
    // Each record registers as it is built.
    const ObjectFactory::TInfo imageView("ImageView", &ui::ImageView::createInstance);
    const ObjectFactory::TInfo layout("Layout", &ui::Layout::createInstance);
}

}  // namespace extension
}  // namespace wick
