/*
 * Mirrors the focus of the game's input fields onto an invisible field of the page, and turns that
 * field's input events into queued keys and text. Open builds the field; before it, Follow does
 * nothing and typing() is false. The field's listener calls the two exported functions, which feed
 * engine::Keyboard.
 */
#include "platform/web/WebTextInput.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "engine/World.h"

namespace platform {
namespace {

bool g_open = false;
bool g_focused = false;  // what the page's field was last told

// The field keeps one space in it, so a phone's backspace has something to
// delete (an empty field sends nothing) and comes through as a deletion.
EM_JS(void, MakePageField, (), {
    var field = document.createElement("input");
    field.id = "dyeworks-typing";
    field.type = "text";
    field.setAttribute("autocomplete", "off");
    field.setAttribute("autocorrect", "off");
    field.setAttribute("autocapitalize", "words");
    field.setAttribute("spellcheck", "false");
    field.setAttribute("aria-hidden", "true");
    // 16 px, or Safari zooms the page in on focus.
    field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;" +
                          "font-size:16px;pointer-events:none;";
    field.value = " ";
    field.addEventListener("input", function(e) {
        var type = e.inputType || "";
        var value = field.value;
        field.value = " ";
        // With no inputType to go by, an empty value still means a deletion, as the kept space is
        // gone.
        if (type.indexOf("delete") === 0 || value.length === 0) {
            Module["_dyeworks_web_backspace"]();
            return;
        }
        // Takes off the kept space: " a" gives "a", and a typed space, two in the value, gives
        // one.
        var typed = value.charAt(0) === " " ? value.substring(1) : value;
        if (!typed) return;
        var size = lengthBytesUTF8(typed) + 1;
        var ptr = _malloc(size);
        stringToUTF8(typed, ptr, size);
        Module["_dyeworks_web_typed"](ptr);
        _free(ptr);
    });
    document.body.appendChild(field);
});

EM_JS(void, FocusPageField, (int focus), {
    var field = document.getElementById("dyeworks-typing");
    if (!field) return;
    if (focus) {
        field.value = " ";
        field.focus({preventScroll: true});
    } else {
        field.blur();
        var canvas = document.getElementById("canvas");
        if (canvas) canvas.focus({preventScroll: true});
    }
});

EM_JS(int, PageFieldFocused, (), {
    var field = document.getElementById("dyeworks-typing");
    return field && document.activeElement === field ? 1 : 0;
});

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void dyeworks_web_typed(const char* text) {
    if (text && *text) engine::Keyboard::QueueText(text);
}
EMSCRIPTEN_KEEPALIVE void dyeworks_web_backspace() {
    // The input event has no key-up to follow it, so press and release are queued together and the
    // key isn't left held.
    engine::Keyboard::QueueKey(engine::Key::Backspace, true);
    engine::Keyboard::QueueKey(engine::Key::Backspace, false);
}
}

void WebTextInput::Open() {
    if (g_open) return;
    g_open = true;
    MakePageField();
}

void WebTextInput::Follow() {
    if (!g_open) return;
    const bool focused = engine::InputField::AnyFocused();
    // Acts on a change alone, so frequent calls don't keep moving the page's focus.
    if (focused == g_focused) return;
    g_focused = focused;
    FocusPageField(focused ? 1 : 0);
}

// Asks the page rather than g_focused, since the browser may refuse the focus or the player may
// leave the field.
bool WebTextInput::typing() { return g_open && PageFieldFocused() != 0; }

}  // namespace platform
