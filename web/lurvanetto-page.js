// The page's side of the browser game: the loading bar, the saves kept in the browser's
// IndexedDB (mounted at /prefs, written back after every change), and the page's visibility
// passed to the game. Defines the Module object that the data loader and the game read.
"use strict";

(function () {
  const PREFS = "/prefs";
  const loading = document.getElementById("loading");
  const fill = loading.querySelector(".fill");
  const label = loading.querySelector(".text");
  const canvas = document.getElementById("canvas");

  // Figures the web test reads: milliseconds from the page's start.
  const times = (window.lurvTimes = {
    dataLoaded: null, started: null, picturesLoaded: null, syncs: 0, syncing: false, dirty: false,
  });

  function showProgress(fraction) {
    const percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + "%";
    loading.setAttribute("aria-valuenow", String(percent));
  }

  function fail(text) {
    loading.classList.add("failed");
    loading.style.display = "";
    label.textContent = text;
  }

  // The saves are written back to IndexedDB after every change under /prefs, one sync at a
  // time; a change during a sync is written by the next one.
  function syncSaves() {
    if (times.syncing || !times.dirty) return;
    times.dirty = false;
    times.syncing = true;
    FS.syncfs(false, (error) => {
      times.syncing = false;
      if (error) console.warn("lurvanetto: saves not written to the browser's storage:", error);
      else times.syncs++;
      if (times.dirty) setTimeout(syncSaves, 0);
    });
  }
  function changed(path) {
    if (typeof path !== "string" || !(path === PREFS || path.startsWith(PREFS + "/"))) return;
    times.dirty = true;
    // After the frame that wrote: a crash-safe save is several calls (write, rename).
    setTimeout(syncSaves, 0);
  }
  // Every way the game changes a file ends in one of these calls.
  function watchWrites() {
    for (const name of ["close", "rename", "unlink", "rmdir", "mkdir", "truncate"]) {
      const original = FS[name];
      FS[name] = function (...args) {
        const result = original.apply(this, args);
        const first = args[0];
        // The system calls pass absolute paths; close passes the stream, which counts only
        // when it was open for writing (O_WRONLY or O_RDWR).
        changed(name === "close" ? first && first.flags & 3 && first.path : first);
        if (name === "rename") changed(args[1]);
        return result;
      };
    }
  }

  window.Module = {
    canvas: canvas,
    arguments: [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [
      () => {
        // The saved settings, stars and puzzles come back from the browser's storage before
        // the game starts.
        FS.mkdir(PREFS);
        FS.mount(IDBFS, {}, PREFS);
        Module.addRunDependency("saves");
        FS.syncfs(true, (error) => {
          if (error) console.warn("lurvanetto: no saves read from the browser's storage:", error);
          watchWrites();
          Module.removeRunDependency("saves");
        });
      },
    ],
    // The data loader reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) {
        showProgress(Number(m[1]) / Number(m[2]));
        if (Number(m[1]) >= Number(m[2]) && times.dataLoaded === null) times.dataLoaded = performance.now();
      }
    },
    lurvStarted: () => {
      times.started = performance.now();
      showProgress(1);
      loading.style.display = "none";
      canvas.focus();
      loadPictures();
    },
    // Counts the loads still running; the pictures' package is the only one after the start.
    monitorRunDependencies: (left) => {
      if (left === 0 && times.started !== null && times.picturesLoaded === null && picturesRequested) {
        times.picturesLoaded = performance.now();
      }
    },
    lurvStopped: () => syncSaves(),
    onAbort: (what) => fail("The game stopped: " + what),
  };

  // The full-size pictures come in a second package, fetched once the title is up: only a game
  // needs one, and a child takes a few taps to start one. A game started before they have
  // arrived is given up with a warning, and the child stays in the menus.
  let picturesRequested = false;
  function loadPictures() {
    picturesRequested = true;
    const script = document.createElement("script");
    script.src = "lurvanetto-pictures.data.js";
    script.onerror = () => console.warn("lurvanetto: the pictures could not be loaded");
    document.body.appendChild(script);
  }

  window.addEventListener("error", (event) => {
    if (!times.started) fail("The game could not start: " + (event.message || "error"));
  });

  // A hidden page gets no frames: the game hears it went to the background (and saves its
  // puzzle) at once, and the saves are written before the page may be closed.
  document.addEventListener("visibilitychange", () => {
    if (!times.started) return;
    if (document.visibilityState === "hidden") {
      Module._lurv_page_hidden();
      syncSaves();
    } else {
      Module._lurv_page_shown();
    }
  });
})();
