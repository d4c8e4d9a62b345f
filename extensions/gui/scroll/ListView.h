#pragma once

#include <string>

#include "extensions/gui/scroll/ScrollView.h"

namespace wick {

class WKArray;

namespace ui {

// How a list aligns its items across its direction.
enum ListViewGravity {
    kListViewGravityLeft = 0,
    kListViewGravityRight = 1,
    kListViewGravityCenterHorizontal = 2,
    kListViewGravityTop = 3,
    kListViewGravityBottom = 4,
    kListViewGravityCenterVertical = 5,
};

// The codes a list view's listener receives.
enum ListViewEventType {
    kListViewOnSelectedItemBegan = 0,
    kListViewOnSelectedItemEnded = 1,
};

// A scroll view whose content is an ordered list of item widgets stacked
// along its direction (top to bottom, or left to right), a fixed margin
// between neighbours and one gravity aligning every item across the list.
//
// Each item gets the linear layout parameter that places it (the first item
// no margin, the others the item margin before them); the inner container's
// linear pass does the placing, and the inner container is as long as the
// items and margins (never shorter than the view). Changes to the items,
// the gravity, the margin or the size take effect at the next draw. A
// gravity that does not apply to the direction leaves an item's gravity as
// it was. Only directions vertical and horizontal are accepted.
//
// A touch that begins on an item (or a widget inside one) selects it and
// tells the listener "began"; its end or cancellation tells "ended".
// Touches on the list itself scroll it but select nothing.
class ListView : public ScrollView {
public:
    ListView();
    ~ListView() override;

    // Autoreleased; null when init fails.
    static ListView* create();
    // The object factory's maker for "ListView".
    static WKObject* createInstance();

    // The scroll view's init, then a vertical linear arrangement.
    bool init() override;

    // Kept (retained) and cloned with the list; null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return m_pModel; }
    void pushBackItem(Widget* item);
    WKArray* getItems() const { return m_pItems; }
    // -1 for null or an item that is not in the list.
    int getItemIndex(Widget* item) const;
    // ListViewGravity.
    void setGravity(int gravity);
    int getGravity() const { return m_gravity; }
    void setItemMargin(float margin);
    float getItemMargin() const { return m_itemMargin; }
    int getSelectedIndex() const { return m_curSelectedIndex; }
    // Order, parameters and the inner container's length, now.
    void refreshItems();

    // Replaces the listener (codes ListViewEventType); a null target means
    // none. The target is not retained.
    void setListViewEventListener(WKObject* target, SEL_WidgetEvent selector);

    // Vertical and horizontal switch the arrangement too; others are ignored.
    void setDirection(int direction) override;
    void interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) override;
    // The layout's sort, then the refresh when one is pending.
    void sortAllChildren() override;
    std::string getDescription() const override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

protected:
    void applyItemLayoutParameter(Widget* item);
    void fitInnerContainerToItems();
    void sendListViewEvent(int eventType);

    Widget* m_pModel;
    int m_gravity;
    float m_itemMargin;
    WKObject* m_pListViewEventListener;
    SEL_WidgetEvent m_pfnListViewEventSelector;
    int m_curSelectedIndex;
    bool m_refreshViewDirty;
    WKArray* m_pItems;
};

}  // namespace ui
}  // namespace wick
