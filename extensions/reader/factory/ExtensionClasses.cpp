/*
 * Fills the object factory with the names that editor files and the GUI reader look up: thirteen
 * widget classes, fourteen property readers and four components. Each local record passes itself
 * to the factory from its constructor, and the factory's map stores a copy, so the records can go
 * when the function returns. The factory runs this list while it is being made, after its own
 * pointer is set; the records' calls back into getInstance therefore find it and do not start the
 * list again.
 */
#include "extensions/reader/factory/ExtensionClasses.h"

#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/CheckBox.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/gui/widgets/LabelBMFont.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/gui/widgets/Slider.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/reader/components/WKComAttribute.h"
#include "extensions/reader/components/WKComAudio.h"
#include "extensions/reader/components/WKComController.h"
#include "extensions/reader/components/WKComRender.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "extensions/reader/widgetreaders/ButtonReader.h"
#include "extensions/reader/widgetreaders/CheckBoxReader.h"
#include "extensions/reader/widgetreaders/ImageViewReader.h"
#include "extensions/reader/widgetreaders/LabelAtlasReader.h"
#include "extensions/reader/widgetreaders/LabelBMFontReader.h"
#include "extensions/reader/widgetreaders/LabelReader.h"
#include "extensions/reader/widgetreaders/LayoutReader.h"
#include "extensions/reader/widgetreaders/ListViewReader.h"
#include "extensions/reader/widgetreaders/LoadingBarReader.h"
#include "extensions/reader/widgetreaders/PageViewReader.h"
#include "extensions/reader/widgetreaders/ScrollViewReader.h"
#include "extensions/reader/widgetreaders/SliderReader.h"
#include "extensions/reader/widgetreaders/TextFieldReader.h"
#include "extensions/reader/widgetreaders/WidgetReader.h"

namespace wick {
namespace extension {

// When this runs before the factory exists, the first record makes the factory, which runs the
// whole list once inside this call. The outer call then goes on, and its 31 inserts find their
// names taken and change nothing.
void registerExtensionClasses() {
    // Each record registers as it is built.
    const ObjectFactory::TInfo button("Button", &ui::Button::createInstance);
    const ObjectFactory::TInfo checkBox("CheckBox", &ui::CheckBox::createInstance);
    const ObjectFactory::TInfo imageView("ImageView", &ui::ImageView::createInstance);
    // Only today's names are registered. The older "TextArea", "Panel" and "TextButton" are turned
    // into "Label", "Layout" and "Button" before the lookup, by createGUI or by
    // GUIReader::getGUIClassName.
    const ObjectFactory::TInfo label("Label", &ui::Label::createInstance);
    const ObjectFactory::TInfo labelAtlas("LabelAtlas", &ui::LabelAtlas::createInstance);
    const ObjectFactory::TInfo labelBMFont("LabelBMFont", &ui::LabelBMFont::createInstance);
    const ObjectFactory::TInfo loadingBar("LoadingBar", &ui::LoadingBar::createInstance);
    const ObjectFactory::TInfo slider("Slider", &ui::Slider::createInstance);
    const ObjectFactory::TInfo textField("TextField", &ui::TextField::createInstance);
    const ObjectFactory::TInfo layout("Layout", &ui::Layout::createInstance);
    const ObjectFactory::TInfo scrollView("ScrollView", &ui::ScrollView::createInstance);
    const ObjectFactory::TInfo listView("ListView", &ui::ListView::createInstance);
    const ObjectFactory::TInfo pageView("PageView", &ui::PageView::createInstance);

    // The property readers, found by class name + "Reader" (singletons).
    const ObjectFactory::TInfo widgetReader("WidgetReader", &WidgetReader::createInstance);
    // The text must match what GUIReader::getWidgetReaderClassName builds, letter for letter:
    // "Slider" leads to "SliderReader". A new widget class therefore needs two records, one above
    // and one here; without the second, createReaderByClassName returns null for it.
    const ObjectFactory::TInfo buttonReader("ButtonReader", &ButtonReader::createInstance);
    const ObjectFactory::TInfo checkBoxReader("CheckBoxReader", &CheckBoxReader::createInstance);
    const ObjectFactory::TInfo imageViewReader("ImageViewReader", &ImageViewReader::createInstance);
    const ObjectFactory::TInfo labelReader("LabelReader", &LabelReader::createInstance);
    const ObjectFactory::TInfo labelAtlasReader("LabelAtlasReader", &LabelAtlasReader::createInstance);
    const ObjectFactory::TInfo labelBMFontReader("LabelBMFontReader", &LabelBMFontReader::createInstance);
    const ObjectFactory::TInfo loadingBarReader("LoadingBarReader", &LoadingBarReader::createInstance);
    const ObjectFactory::TInfo sliderReader("SliderReader", &SliderReader::createInstance);
    const ObjectFactory::TInfo textFieldReader("TextFieldReader", &TextFieldReader::createInstance);
    const ObjectFactory::TInfo layoutReader("LayoutReader", &LayoutReader::createInstance);
    const ObjectFactory::TInfo scrollViewReader("ScrollViewReader", &ScrollViewReader::createInstance);
    const ObjectFactory::TInfo listViewReader("ListViewReader", &ListViewReader::createInstance);
    const ObjectFactory::TInfo pageViewReader("PageViewReader", &PageViewReader::createInstance);

    // The editor components, made new and autoreleased.
    const ObjectFactory::TInfo comRender("WKComRender", &WKComRender::createInstance);
    // Components are registered under their plain class names, with no suffix and no older
    // spelling. As the maker's result is autoreleased, a caller that wants to keep the component
    // must retain it.
    const ObjectFactory::TInfo comAudio("WKComAudio", &WKComAudio::createInstance);
    const ObjectFactory::TInfo comAttribute("WKComAttribute", &WKComAttribute::createInstance);
    const ObjectFactory::TInfo comController("WKComController", &WKComController::createInstance);
}

}  // namespace extension
}  // namespace wick
