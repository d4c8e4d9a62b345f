/*
 * Builds a modal alert from engine nodes and carries its answer back to a delegate. show() lays
 * out the card, records the button boxes in window points and hands a touch-claiming layer to
 * FrameworkOverlay. A touch or key on that layer comes back through dismissWithClickedButtonIndex,
 * which closes the alert before telling the delegate. A file-wide list keeps the alerts on screen
 * in the order they were shown. The reference show() takes on the alert is given back by the
 * dismissing functions, not by close().
 */
#include "app/framework/FrameworkAlertView.h"

#include <algorithm>
#include <vector>

#include "app/ScreenPalette.h"
#include "app/framework/FrameworkAlertViewDelegate.h"
#include "app/framework/FrameworkModalLayer.h"
#include "app/framework/FrameworkOverlay.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKTouch.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"

namespace {

// Alerts on screen, oldest first.
std::vector<FrameworkAlertView*>& visibleAlerts() {
    // Plain pointers, not retained by the list: they stay valid because show() retains the alert
    // and close() takes it out before that reference is released.
    static std::vector<FrameworkAlertView*> s_alerts;
    return s_alerts;
}

// A line of text centred at the point; with a box, wrapped and centred in
// it.
wick::WKLabelTTF* addLabel(wick::WKNode* parent, const std::string& text, float size, const wick::wkColor3B& colour,
                           const wick::WKPoint& at, const wick::WKSize& box = wick::WKSizeZero) {
    // A box of zero width, the default, picks the create call without wrapping.
    const int kCentre = 1;
    wick::WKLabelTTF* label = box.width > 0 ? wick::WKLabelTTF::create(text.c_str(), ScreenPalette::font(), size, box,
                                                                       kCentre, kCentre)
                                            : wick::WKLabelTTF::create(text.c_str(), ScreenPalette::font(), size);
    if (label) {
        label->setColor(colour);
        label->setPosition(at);
        parent->addChild(label);
    }
    return label;
}

}  // namespace

// The alert's layer: modal, it claims every touch before any menu or
// presented screen, and reports a touch that begins and ends on the same
// button.
class FrameworkAlertLayer : public FrameworkModalLayer {
public:
    // Returns an autoreleased layer, or null when init fails; the caller must retain it to keep
    // it.
    static FrameworkAlertLayer* create(FrameworkAlertView* alert) {
        FrameworkAlertLayer* layer = new FrameworkAlertLayer();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->m_pAlert = alert;
        layer->setTouchMode(wick::kWKTouchesOneByOne);
        layer->setTouchPriority(FrameworkAlertView::kTouchPriority);
        layer->setTouchEnabled(true);
        layer->takeKeysAt(FrameworkAlertView::kTouchPriority);
        layer->autorelease();
        return layer;
    }

    bool touchBegan(wick::WKTouch* touch, wick::WKEvent* event) override {
        // Remembers where the touch began, -1 when off the buttons. The touch is claimed either
        // way, so nothing beneath gets it.
        m_nPressed = m_pAlert ? m_pAlert->buttonAt(touch->getLocation()) : -1;
        return true;
    }

    void touchEnded(wick::WKTouch* touch, wick::WKEvent* event) override {
        // Sliding off the button, or onto the other one, before lifting leaves the alert open.
        if (!m_pAlert || m_nPressed < 0 || m_pAlert->buttonAt(touch->getLocation()) != m_nPressed) {
            return;
        }
        FrameworkAlertView* alert = m_pAlert;
        alert->dismissWithClickedButtonIndex(m_nPressed);
    }

    // Called by close(), so a touch or key that reaches the layer afterwards finds no alert and
    // does nothing.
    void forgetAlert() { m_pAlert = nullptr; }

protected:
    // The default is the last button (the other one when there are two).
    void keyChose(bool isDefault) override {
        // With two buttons the default gives index 1; with one, both choices give 0.
        if (m_pAlert) {
            m_pAlert->dismissWithClickedButtonIndex(isDefault ? m_pAlert->numberOfButtons() - 1 : 0);
        }
    }

private:
    FrameworkAlertLayer() : m_pAlert(nullptr), m_nPressed(-1) {}

    // Not retained: the alert holds a reference on the layer, and one back would form a cycle.
    FrameworkAlertView* m_pAlert;
    int m_nPressed;
};

FrameworkAlertView::FrameworkAlertView(const std::string& title, const std::string& message,
                                       FrameworkAlertViewDelegate* delegate, const std::string& cancelButtonTitle,
                                       const std::string& otherButtonTitle)
    : m_title(title),
      m_message(message),
      m_cancelTitle(cancelButtonTitle),
      m_otherTitle(otherButtonTitle),
      m_pDelegate(delegate),
      m_nTag(0),
      m_pLayer(nullptr) {}

FrameworkAlertView::~FrameworkAlertView() {}

void FrameworkAlertView::show() {
    if (m_pLayer) {
        return;
    }
    FrameworkAlertLayer* layer = FrameworkAlertLayer::create(this);
    // Nothing has been retained or listed yet, so a failure leaves the alert hidden and unchanged.
    if (!layer) {
        return;
    }
    const wick::WKSize win = wick::WKDirector::sharedDirector()->getWinSize();
    layer->addChild(wick::WKLayerColor::createWithColorSize(wick::wkc4(0, 0, 0, 0x90), win.width, win.height));

    // The height caps the width on wide frames: at 1136 x 640 the limits are 704.32 and 704, so
    // the card is 704 wide and 294.4 high, at (216, 172.8).
    const float cardW = std::min(win.width * 0.62f, win.height * 1.1f);
    const float cardH = win.height * 0.46f;
    const float cardX = (win.width - cardW) / 2;
    const float cardY = (win.height - cardH) / 2;
    wick::WKLayerColor* card = wick::WKLayerColor::createWithColorSize(ScreenPalette::background(), cardW, cardH);
    card->setPosition(wick::WKPoint(cardX, cardY));
    layer->addChild(card);

    // The card is nine units high. From the bottom, the buttons span 0.8 to 2.4, the message box
    // 3.2 to 6.4, and the title is centred at 7.6.
    const float unit = cardH / 9.0f;
    addLabel(card, m_title, unit * 1.1f, ScreenPalette::gold(), wick::WKPoint(cardW / 2, cardH - unit * 1.4f));
    addLabel(card, m_message, unit * 0.7f, ScreenPalette::pale(), wick::WKPoint(cardW / 2, cardH - unit * 4.2f),
             wick::WKSize(cardW * 0.86f, unit * 3.2f));

    // Buttons along the bottom: cancel on the left, the other on the right;
    // a single button in the middle.
    const int buttons = numberOfButtons();
    const float buttonH = unit * 1.6f;
    const float gap = cardW * 0.06f;
    // One gap goes before each button and one after the last. On a 704 card the gap is 42.24, so
    // two buttons are 288.64 wide each and a single one 619.52.
    const float buttonW = (cardW - gap * (buttons + 1)) / buttons;
    for (int i = 0; i < buttons; ++i) {
        const float x = gap + i * (buttonW + gap);
        const float y = unit * 0.8f;
        wick::wkColor4B colour = ScreenPalette::banner();
        wick::WKLayerColor* button = wick::WKLayerColor::createWithColorSize(colour, buttonW, buttonH);
        button->setPosition(wick::WKPoint(x, y));
        card->addChild(button);
        addLabel(button, buttonTitleAtIndex(i), unit * 0.75f, i == 0 ? ScreenPalette::pale() : ScreenPalette::gold(),
                 wick::WKPoint(buttonW / 2, buttonH / 2));
        // The button sits in card coordinates; the card's origin is added because buttonAt
        // compares window points.
        m_buttonRects[i] = wick::WKRect(cardX + x, cardY + y, buttonW, buttonH);
    }

    m_pLayer = layer;
    // The alert's own reference on the autoreleased layer, released in close().
    m_pLayer->retain();
    // Held while on screen.
    retain();
    visibleAlerts().push_back(this);
    FrameworkOverlay::keep(layer, kZOrder);
    wick::WKLog("alert %s: %s", wick::HostQuote::quoted(m_title).c_str(), wick::HostQuote::quoted(m_message).c_str());
}

int FrameworkAlertView::buttonAt(const wick::WKPoint& point) const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (m_buttonRects[i].containsPoint(point)) {
            return i;
        }
    }
    return -1;
}

wick::WKRect FrameworkAlertView::buttonRect(int index) const {
    // The boxes keep their last values after closing, so the layer is what tells whether they
    // still apply.
    if (!m_pLayer || index < 0 || index >= numberOfButtons()) {
        return wick::WKRect();
    }
    return m_buttonRects[index];
}

void FrameworkAlertView::close() {
    if (!m_pLayer) {
        return;
    }
    // The cast holds because show() alone sets m_pLayer, always to a FrameworkAlertLayer.
    static_cast<FrameworkAlertLayer*>(m_pLayer)->forgetAlert();
    FrameworkOverlay::release(m_pLayer);
    m_pLayer->release();
    // Marks the alert as hidden: a second dismissal returns early, and show() may put it up again.
    m_pLayer = nullptr;
    std::vector<FrameworkAlertView*>& alerts = visibleAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
}

void FrameworkAlertView::dismissWithClickedButtonIndex(int buttonIndex) {
    if (!m_pLayer) {
        return;
    }
    // The delegate may let go of its own reference: this one keeps the
    // alert until the call is over.
    close();
    wick::WKLog("alert %s closed with button %d", wick::HostQuote::quoted(m_title).c_str(), buttonIndex);
    // By now the alert is hidden and off the list, so the delegate may show another, or this one
    // again, from inside the call.
    if (m_pDelegate) {
        m_pDelegate->alertViewDidDismissWithButtonIndex(this, buttonIndex);
    }
    // Gives back the reference from show(); the alert may be destroyed here, so nothing may touch
    // it afterwards.
    release();
}

FrameworkAlertView* FrameworkAlertView::visibleAlert() {
    const std::vector<FrameworkAlertView*>& alerts = visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

void FrameworkAlertView::dismissAll() {
    while (FrameworkAlertView* alert = visibleAlert()) {
        // The delegate stays cleared, so an alert shown again later reports to no one. close()
        // shortens the list on each pass, which ends the loop.
        alert->m_pDelegate = nullptr;
        alert->close();
        alert->release();
    }
}
