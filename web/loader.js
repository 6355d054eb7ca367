// Starts the game in the page: the canvas made safe from the browser's own
// gestures, the offline copy registered, then game.js with its wasm and its
// packed fonts, all of this build (@BUILD@ is the build's id, so a new build
// is never mixed with a cached older one).
(function () {
  "use strict";
  var BUILD = "@BUILD@";
  var canvas = document.getElementById("canvas");
  var note = document.getElementById("note");

  function show(text) {
    note.textContent = text;
    note.hidden = false;
  }

  // Long-press menus, double-tap zoom, pinch zoom (Safari's gesture events)
  // and pull-to-refresh would all take the player's touches away from the
  // game; the canvas's own handlers already keep touches on it.
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener("dblclick", function (e) { e.preventDefault(); }, { passive: false });
  ["gesturestart", "gesturechange", "gestureend"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  canvas.focus();

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    // The game's log comes on stderr, its notes among its warnings.
    printErr: function (text) { (text.indexOf("[info]") === 0 ? console.log : console.warn)(text); },
    locateFile: function (path) { return path + "?v=" + BUILD; },
    onGameStarted: function () { note.hidden = true; },
    onOtherTab: function () { show("Dyeworks is open in another tab. It starts here once that one is closed."); },
    onTabFree: function () { show("Loading…"); },
    onAbort: function (what) { show("The game stopped (" + what + "). Reload the page to play again."); },
  };

  // Where a button (by its name) or a board cell (column, row from 1) is, in
  // page points, or null when it is not on screen: the layout follows the
  // screen's shape, so taps from a test or a bench ask rather than assume.
  function locate(call) {
    var M = window.Module;
    if (!M || !M["_malloc"] || !M["_dyeworks_web_locate_button"]) return null;
    var xy = M["_malloc"](8);
    try {
      if (!call(M, xy)) return null;
      var r = canvas.getBoundingClientRect();
      return { x: r.left + M["HEAPF32"][xy >> 2], y: r.top + M["HEAPF32"][(xy >> 2) + 1] };
    } finally {
      M["_free"](xy);
    }
  }
  window.dyeworks = {
    button: function (name) {
      return locate(function (M, xy) {
        var size = name.length * 4 + 1;
        var text = M["_malloc"](size);
        M["stringToUTF8"](name, text, size);
        var found = M["_dyeworks_web_locate_button"](text, xy);
        M["_free"](text);
        return found;
      });
    },
    cell: function (column, row) {
      return locate(function (M, xy) { return M["_dyeworks_web_locate_cell"](column, row, xy); });
    },
    // The game's state as the headless build's `dump` gives it, or null before it starts.
    state: function () {
      var M = window.Module;
      if (!M || !M["_dyeworks_web_state"]) return null;
      var text = M["_dyeworks_web_state"]();
      try {
        return JSON.parse(M["UTF8ToString"](text));
      } finally {
        M["_free"](text);
      }
    },
  };

  window.addEventListener("error", function (e) {
    if (e && e.message) console.warn("dyeworks: " + e.message);
  });

  // The page and its files are kept for playing offline; a browser without
  // service workers (or a page from a file) plays online only.
  if ("serviceWorker" in navigator && (location.protocol === "https:" || location.hostname === "127.0.0.1" ||
                                       location.hostname === "localhost")) {
    navigator.serviceWorker.register("sw.js").catch(function (err) {
      console.warn("dyeworks: no offline copy: " + err);
    });
  }

  if (typeof WebAssembly !== "object") {
    show("This browser cannot run the game: it has no WebAssembly.");
    return;
  }
  var script = document.createElement("script");
  script.src = "game.js?v=" + BUILD;
  script.onerror = function () { show("The game could not be loaded. Check the connection and reload."); };
  document.body.appendChild(script);
})();
