#include <emscripten.h>

#include "engine/platform/host/gl/HostPageFullscreen.h"

// The page's whole document goes full screen (the page's shell keeps the
// canvas fitted to what it shows). A browser grants it to a page with the
// player's recent activation (a touch, a click or a key some seconds ago:
// the frame that handles the touch comes a few milliseconds after it);
// with none, it is asked again from the player's next one. The lock follows
// the full screen, as browsers lock only a page in full screen; its refusal
// is said once a page (the shell's own lock, on entering full screen,
// shares the sentence and the once, and stands aside while this call's
// wickOrientationAsked is set).
// clang-format off
EM_JS(int, wick_web_request_fullscreen, (int landscape), {
    var page = document.documentElement;
    var ask = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!ask) {
        console.log("full screen: this browser gives the page none");
        return 0;
    }
    function refused(name) {
        if (window.wickOrientationRefused) return;
        window.wickOrientationRefused = true;
        console.log("the screen turns as the player holds it (" + name + ")");
    }
    function lock() {
        if (!landscape) return;
        if (!screen.orientation || !screen.orientation.lock) { refused("no orientation lock"); return; }
        screen.orientation.lock("landscape").catch(function (error) { refused(error.name); });
    }
    function go() {
        window.wickOrientationAsked = true;
        var asked;
        try { asked = ask.call(page, { navigationUI: "hide" }); } catch (error) { asked = Promise.reject(error); }
        if (asked && asked.then) {
            asked.then(lock, function (error) {
                window.wickOrientationAsked = false;
                console.log("full screen: the browser refused it (" + error.name + ")");
            });
        } else {
            lock();
        }
    }
    if (document.fullscreenElement || document.webkitFullscreenElement) { lock(); return 1; }
    if (navigator.userActivation && !navigator.userActivation.isActive) {
        console.log("full screen: asked without the player's touch, click or key; it comes with the next one");
        var types = ["touchend", "click", "keydown"];
        var next = function () {
            types.forEach(function (type) { document.removeEventListener(type, next, true); });
            go();
        };
        types.forEach(function (type) { document.addEventListener(type, next, true); });
        return 1;
    }
    go();
    return 1;
});
// clang-format on

namespace wick {

bool HostPageFullscreen::available() { return true; }

bool HostPageFullscreen::request(bool landscape) { return wick_web_request_fullscreen(landscape ? 1 : 0) != 0; }

}  // namespace wick
