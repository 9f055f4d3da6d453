// The page's side of the browser game: the loading bar, the saves kept in the browser's
// IndexedDB (mounted at /prefs, written back after every change), the page's visibility passed
// to the game, and the file chooser for a grown-up's photo. Defines the Module object that the data loader and the game read.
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

  // The file system's rename forgets a file it replaces in its folder but keeps it in its table
  // of names: once the new file goes too, the replaced one answers to the name again, so a
  // deleted save's backup still seemed to exist (its delete reported as failed) and opened with
  // its old content, and every save left its last backup behind in memory. The replaced file
  // leaves the table with the rename, as on any other file system.
  function renameReplacesWhole() {
    const original = FS.rename;
    FS.rename = function (oldPath, newPath) {
      const nodeAt = (path) => {
        try {
          return FS.lookupPath(path).node;
        } catch {
          return null;
        }
      };
      const moved = nodeAt(oldPath);
      const replaced = nodeAt(newPath);
      const result = original.apply(this, arguments);
      if (replaced && replaced !== moved) FS.hashRemoveNode(replaced);
      return result;
    };
  }

  // A grown-up's photo: the browser's file chooser, which the game opens past its parental gate,
  // or a picture dropped on the canvas. The file's bytes are written into the file system and
  // handed to the game as a file dropped on its window; the game reads, checks and stores it.
  const CHOSEN = "/chosen";
  // The game refuses a photo over this size; a larger file is cut one byte past it, so it is
  // refused as too large without the page reading it whole.
  const MAX_PHOTO_BYTES = 64 * 1024 * 1024;
  const picker = document.createElement("input");
  picker.type = "file";
  picker.accept = "image/jpeg,image/png";
  picker.style.display = "none";
  document.body.appendChild(picker);
  async function handOver(file) {
    // One chosen file at a time in memory: the one before goes first.
    try {
      for (const name of FS.readdir(CHOSEN)) if (name !== "." && name !== "..") FS.unlink(CHOSEN + "/" + name);
    } catch {
      FS.mkdir(CHOSEN);
    }
    const bytes = new Uint8Array(await file.slice(0, MAX_PHOTO_BYTES + 1).arrayBuffer());
    // The file's own name, in plain letters only, so it can name no other place.
    const name = (file.name || "").replace(/[^A-Za-z0-9._-]/g, "_").replace(/^\.+/, "").slice(-100) || "photo";
    const path = CHOSEN + "/" + name;
    FS.writeFile(path, bytes);
    Module.ccall("lurv_file_chosen", null, ["string"], [path]);
  }
  picker.addEventListener("change", () => {
    const file = picker.files && picker.files[0];
    picker.value = "";
    if (file) handOver(file).catch((error) => console.warn("lurvanetto: the chosen file could not be read:", error));
  });
  canvas.addEventListener("dragover", (event) => event.preventDefault());
  canvas.addEventListener("drop", (event) => {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) handOver(file).catch((error) => console.warn("lurvanetto: the dropped file could not be read:", error));
  });

  window.Module = {
    canvas: canvas,
    arguments: [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [
      () => {
        renameReplacesWhole();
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
    // The browser opens the chooser only soon after a touch or click: the game asks in the frame
    // after the grown-up's tap.
    lurvChoosePicture: () => picker.click(),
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
