/*
 * Keeps an ordered array of item widgets and stacks them along the scroll direction by giving each
 * a linear layout parameter. Pushing an item, or changing gravity, margin or size, raises
 * m_refreshViewDirty; the next sortAllChildren then runs refreshItems, which sets z orders, renews
 * the parameters and sizes the inner container to the items. Touches come in through
 * interceptTouchEvent, which looks for the item around the touched widget, stores its index and
 * informs the one listener.
 */
#include "extensions/gui/scroll/ListView.h"

#include "engine/base/WKArray.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/Margin.h"
#include "extensions/gui/scroll/ScrollInnerContainer.h"

namespace wick {
namespace ui {

ListView::ListView()
    : m_pModel(nullptr),
      m_gravity(kListViewGravityCenterHorizontal),
      m_itemMargin(0.0f),
      m_pListViewEventListener(nullptr),
      m_pfnListViewEventSelector(nullptr),
      m_curSelectedIndex(0),
      m_refreshViewDirty(true),
      m_pItems(nullptr) {}

ListView::~ListView() {
    m_pListViewEventListener = nullptr;
    m_pfnListViewEventSelector = nullptr;
    // The array is made in init, after the base init has succeeded; when that fails, create
    // deletes a list whose pointer is still null.
    if (m_pItems) {
        m_pItems->removeAllObjects();
    }
    WK_SAFE_RELEASE_NULL(m_pItems);
    WK_SAFE_RELEASE_NULL(m_pModel);
}

ListView* ListView::create() {
    ListView* list = new ListView();
    if (list->init()) {
        list->autorelease();
        return list;
    }
    delete list;
    return nullptr;
}

WKObject* ListView::createInstance() { return ListView::create(); }

bool ListView::init() {
    if (!ScrollView::init()) {
        return false;
    }
    m_pItems = WKArray::create();
    m_pItems->retain();
    setLayoutType(kLayoutLinearVertical);
    return true;
}

void ListView::setItemModel(Widget* model) {
    if (model == nullptr) {
        return;
    }
    // Retaining before releasing keeps the widget alive when the model passed in is the one
    // already held.
    model->retain();
    WK_SAFE_RELEASE(m_pModel);
    m_pModel = model;
}

void ListView::applyItemLayoutParameter(Widget* item) {
    if (item == nullptr) {
        return;
    }
    // Index 0 is the first item itself: no search of the items (pushing and
    // refreshing n items stays linear).
    const bool first = m_pItems->count() > 0 && m_pItems->objectAtIndex(0) == item;
    Margin margin;
    switch (m_direction) {
        case kScrollViewDirectionVertical:
            // The gap lies before every item but the first, so n items have n - 1 gaps, the same
            // number fitInnerContainerToItems adds up.
            margin = first ? MarginZero : Margin(0.0f, m_itemMargin, 0.0f, 0.0f);
            break;
        case kScrollViewDirectionHorizontal:
            margin = first ? MarginZero : Margin(m_itemMargin, 0.0f, 0.0f, 0.0f);
            break;
        default:
            return;
    }
    // The linear gravity this list gravity gives in this direction; none
    // where it does not apply.
    int gravity = -1;
    // The value stays -1 when the list gravity belongs to the other axis, such as
    // kListViewGravityLeft in a horizontal list. The parameter then keeps the gravity it already
    // has.
    if (m_direction == kScrollViewDirectionVertical) {
        switch (m_gravity) {
            case kListViewGravityLeft:
                gravity = kLinearGravityLeft;
                break;
            case kListViewGravityRight:
                gravity = kLinearGravityRight;
                break;
            case kListViewGravityCenterHorizontal:
                gravity = kLinearGravityCenterHorizontal;
                break;
            default:
                break;
        }
    } else {
        switch (m_gravity) {
            case kListViewGravityTop:
                gravity = kLinearGravityTop;
                break;
            case kListViewGravityBottom:
                gravity = kLinearGravityBottom;
                break;
            case kListViewGravityCenterVertical:
                gravity = kLinearGravityCenterVertical;
                break;
            default:
                break;
        }
    }
    LinearLayoutParameter* parameter =
        dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(kLayoutParameterLinear));
    // A missing parameter is filled in completely before it is attached; an existing one is
    // changed in place.
    if (parameter == nullptr) {
        LinearLayoutParameter* fresh = LinearLayoutParameter::create();
        if (gravity >= 0) {
            fresh->setGravity(gravity);
        }
        fresh->setMargin(margin);
        item->setLayoutParameter(fresh);
        return;
    }
    parameter->setMargin(margin);
    if (gravity >= 0) {
        parameter->setGravity(gravity);
    }
}

void ListView::pushBackItem(Widget* item) {
    if (item == nullptr) {
        return;
    }
    // The item must be in the array before its parameter is made: the very first item is
    // recognised by sitting at index 0, and would otherwise get a leading gap.
    m_pItems->addObject(item);
    applyItemLayoutParameter(item);
    addChild(item);
    m_refreshViewDirty = true;
}

int ListView::getItemIndex(Widget* item) const {
    // Membership is asked first, so an item that is not in the list gives -1 and never reaches
    // indexOfObject.
    if (item == nullptr || !m_pItems->containsObject(item)) {
        return -1;
    }
    return static_cast<int>(m_pItems->indexOfObject(item));
}

void ListView::setGravity(int gravity) {
    // An equal value raises no flag and so costs no pass over the items. A new one reaches them at
    // the next refreshItems, not here.
    if (m_gravity == gravity) {
        return;
    }
    m_gravity = gravity;
    m_refreshViewDirty = true;
}

void ListView::setItemMargin(float margin) {
    if (m_itemMargin == margin) {
        return;
    }
    m_itemMargin = margin;
    m_refreshViewDirty = true;
}

void ListView::refreshItems() {
    // One pass, one budget: the items re-sized here sit under the inner
    // container, which carries none of its own.
    const TextPass pass(this, "its items' text laid out");
    const unsigned int count = m_pItems->count();
    for (unsigned int i = 0; i < count; ++i) {
        Widget* item = static_cast<Widget*>(m_pItems->objectAtIndex(i));
        // The z order makes the inner container's pass follow the list order.
        item->setZOrder(static_cast<int>(i));
        // Repeated for items that already have a parameter, since gravity or margin may have
        // changed after they were pushed.
        applyItemLayoutParameter(item);
    }
    fitInnerContainerToItems();
}

void ListView::fitInnerContainerToItems() {
    const int count = static_cast<int>(m_pItems->count());
    // Starts with the gaps, then adds the items: three items 40 high with a margin of 10 give 20 +
    // 120 = 140.
    float length = static_cast<float>(count - 1) * m_itemMargin;
    switch (m_direction) {
        case kScrollViewDirectionVertical: {
            for (int i = 0; i < count; ++i) {
                length += static_cast<Widget*>(m_pItems->objectAtIndex(static_cast<unsigned int>(i)))->getSize().height;
            }
            // Across the scroll direction the container takes the list's own extent, which is why
            // onSizeChanged asks for a refresh.
            setInnerContainerSize(WKSize(m_size.width, length));
            break;
        }
        case kScrollViewDirectionHorizontal: {
            for (int i = 0; i < count; ++i) {
                length += static_cast<Widget*>(m_pItems->objectAtIndex(static_cast<unsigned int>(i)))->getSize().width;
            }
            setInnerContainerSize(WKSize(length, m_size.height));
            break;
        }
        default:
            break;
    }
}

void ListView::sortAllChildren() {
    ScrollView::sortAllChildren();
    // Pushing many items in a row only sets the flag again and again; the whole batch is settled
    // by one refresh here.
    if (m_refreshViewDirty) {
        refreshItems();
        m_refreshViewDirty = false;
    }
}

void ListView::setDirection(int direction) {
    switch (direction) {
        case kScrollViewDirectionVertical:
            // Layout type and direction have to change together: the container stacks by the
            // first, while applyItemLayoutParameter chooses margins and gravity by m_direction.
            // Other directions change neither.
            setLayoutType(kLayoutLinearVertical);
            ScrollView::setDirection(direction);
            break;
        case kScrollViewDirectionHorizontal:
            setLayoutType(kLayoutLinearHorizontal);
            ScrollView::setDirection(direction);
            break;
        default:
            break;
    }
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) {
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    // A move is left to the scroll view; it neither changes the selected index nor reaches the
    // listener.
    if (handleState == kWidgetTouchMoved) {
        return;
    }
    // The item is the ancestor of the sender that sits in the inner container.
    Widget* current = sender;
    // A touch on a label inside a button inside the third item climbs label, button, item, and
    // stores index 2. A child of the container that is not in the array stores -1.
    while (current) {
        WKNode* parent = current->getParent();
        if (parent == m_pInnerContainer) {
            m_curSelectedIndex = getItemIndex(current);
            break;
        }
        // The cast gives null for a parent that is no widget, which ends the climb with the index
        // as it was.
        current = dynamic_cast<Widget*>(parent);
    }
    sendListViewEvent(handleState == kWidgetTouchBegan ? kListViewOnSelectedItemBegan : kListViewOnSelectedItemEnded);
}

void ListView::setListViewEventListener(WKObject* target, SEL_WidgetEvent selector) {
    // The target is stored without a retain, so its owner must clear it here before the target
    // goes away.
    m_pListViewEventListener = target;
    m_pfnListViewEventSelector = target ? selector : nullptr;
}

void ListView::sendListViewEvent(int eventType) {
    if (m_pListViewEventListener && m_pfnListViewEventSelector) {
        (m_pListViewEventListener->*m_pfnListViewEventSelector)(this, eventType);
    }
}

std::string ListView::getDescription() const { return "ListView"; }

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    m_refreshViewDirty = true;
}

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copyClonedWidgetChildren(Widget* model) {
    ListView* list = dynamic_cast<ListView*>(model);
    if (list == nullptr) {
        return;
    }
    WKArray* items = list->getItems();
    for (unsigned int i = 0; i < items->count(); ++i) {
        Widget* item = static_cast<Widget*>(items->objectAtIndex(i));
        if (Widget* cloned = item->clone()) {
            // Going through pushBackItem enters each clone both in the array and in the node tree,
            // in the model's order.
            pushBackItem(cloned);
        }
    }
}

void ListView::copySpecialProperties(Widget* widget) {
    ListView* model = dynamic_cast<ListView*>(widget);
    if (model == nullptr) {
        return;
    }
    ScrollView::copySpecialProperties(widget);
    // The item model is shared, not cloned: both lists hold a reference to the same widget.
    setItemModel(model->m_pModel);
    setItemMargin(model->m_itemMargin);
    setGravity(model->m_gravity);
}

}  // namespace ui
}  // namespace wick
