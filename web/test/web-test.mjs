// The browser game's end-to-end test: serves build/web on the loopback address, opens it in
// headless Chromium, and plays as a child would through real touch events: the title, the
// Animals gallery, a picture, its 3x2 cut, the six pieces home, the star; then reloads the page
// and finds the star still there (the saves live in the browser's IndexedDB). Then a grown-up
// adds a photo: past the photo panel's gate the browser's file chooser takes a camera photo
// stored on its side (web/test/camera-sideways.jpg, written by the script tests' photo fixture
// writer), it shows upright in its frame, is kept, and is in the gallery after another reload.
// Screenshots of the title, the finished picture, the photo panel past its gate, the photo in
// its frame and the gallery with it go to the output folder; the figures (sizes, bytes sent, time to the title, frames per
// second while dragging, the time a chosen photo takes to show) are printed at the end.
//   node web/test/web-test.mjs [--web build/web] [--out build/web-test]
// Chromium is `chromium` on PATH, or the program LURV_CHROMIUM names.
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";
import {
  centreOf, dragHome, launchBrowser, newGamePage, objectByPath, option, renderCounts, sleep, snapshot,
  swipeRowAndSettle, tapObject, toPage, until, visible, waitForStart,
} from "./game-page.mjs";
import { startServer } from "./static-server.mjs";

const webDir = path.resolve(option("--web", "build/web"));
const outDir = path.resolve(option("--out", "build/web-test"));
const STAR = "Lurvanetto_Star_00001_KittenGarden_3x2";
// The game's save: "_" inside the motif's name is escaped, as it separates motif and cut.
const GAME_FILE = "00001%5FKittenGarden_3x2.game";
const PIECES = ["0x0", "1x0", "2x0", "0x1", "1x1", "2x1"];
const PHOTO = path.join(path.dirname(new URL(import.meta.url).pathname), "camera-sideways.jpg");
// The parental gate opens after a hold of four seconds.
const GATE_HOLD_MS = 4600;

let failures = 0;
let passes = 0;
function check(condition, what) {
  if (condition) {
    passes++;
    console.log(`ok: ${what}`);
  } else {
    failures++;
    console.log(`FAILED: ${what}`);
  }
  return condition;
}

// Swipes the gallery row leftwards until the object is wholly on the screen.
async function scrollTo(page, suffix) {
  for (let i = 0; i < 30; i++) {
    const { objects } = await snapshot(page, "objects");
    const [x, , w] = objectByPath(objects, suffix).ui.screenRect;
    const width = await page.evaluate(() => document.getElementById("canvas").width);
    if (x >= 0 && x + w <= width) return true;
    const [rx, ry] = await centreOf(page, "Gallery/SafeArea/ScrollRow");
    await page.touchscreen.touchStart(rx + 200, ry);
    for (let step = 1; step <= 10; step++) {
      await page.touchscreen.touchMove(rx + 200 - step * 40, ry);
      await sleep(20);
    }
    await page.touchscreen.touchEnd();
    await sleep(700);
  }
  return false;
}

// How much of a screenshot differs from another one in the page's bands above and below the
// rectangle (page coordinates) that scrolling moves, where the two must be the same picture:
// the share of those pixels that differ by more than a small amount in any channel.
async function changedOutside(page, before, after, [left, top, width, height]) {
  return page.evaluate(
    async (before, after, top, height) => {
      const pixels = async (png) => {
        const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [a, b] = [await pixels(before), await pixels(after)];
      let changed = 0;
      let counted = 0;
      for (let y = 0; y < a.height; y++) {
        if (y >= top - 4 && y < top + height + 4) continue;
        for (let x = 0; x < a.width; x++) {
          const i = (y * a.width + x) * 4;
          const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]), Math.abs(a.data[i + 2] - b.data[i + 2]));
          counted++;
          if (d > 24) changed++;
        }
      }
      return changed / Math.max(counted, 1);
    },
    before, after, top, height
  );
}

// The share of a screenshot's pixels inside a rectangle (page coordinates) that show the page
// behind the canvas or a cleared drawing buffer (black) instead of the game's picture.
async function emptyInside(page, png, [left, top, width, height]) {
  return page.evaluate(
    async (png, left, top, width, height) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(Math.round(left), Math.round(top), Math.round(width), Math.round(height)).data;
      const near = (i, r, g, b) => Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) < 12;
      let empty = 0;
      for (let i = 0; i < data.length; i += 4) if (near(i, 0x1d, 0x2b, 0x4f) || near(i, 0, 0, 0)) empty++;
      return empty / Math.max(data.length / 4, 1);
    },
    png, left, top, width, height
  );
}

// The row's rectangle in page coordinates: left, top, width, height.
async function pageRectOf(page, suffix) {
  const { objects } = await snapshot(page, "objects");
  const [x, y, w, h] = objectByPath(objects, suffix).ui.screenRect;
  const [left, bottom] = await toPage(page, [x, y]);
  const [right, top] = await toPage(page, [x + w, y + h]);
  return [left, top, right - left, bottom - top];
}

async function holdGate(page) {
  const [gx, gy] = await centreOf(page, "PhotoPanel/SafeArea/Panel/ParentalGate");
  await page.touchscreen.touchStart(gx, gy);
  await sleep(GATE_HOLD_MS);
  await page.touchscreen.touchEnd();
  await sleep(300);
}

// The gallery entry whose picture is the own photo `id`, or null.
function photoEntry(objects, id) {
  const key = Object.keys(objects).find((k) => /\/Thumbnail\d+\/Picture$/.test(k) && objects[k].activeInHierarchy && objects[k].ui.sprite === id);
  return key ? key.slice(0, -"/Picture".length) : null;
}

async function waitForSaves(page) {
  await page.waitForFunction(() => !window.lurvTimes.syncing && !window.lurvTimes.dirty && window.lurvTimes.syncs > 0, { timeout: 20000 });
}

// The files in the browser's folder of puzzles in progress (temporary and backup files too).
async function gameFiles(page) {
  return page.evaluate(() => {
    try {
      return FS.readdir("/prefs/games").filter((name) => name !== "." && name !== "..");
    } catch {
      return [];
    }
  });
}

async function fileSize(name) {
  return (await fs.stat(path.join(webDir, name)).catch(() => ({ size: 0 }))).size;
}

async function main() {
  await fs.mkdir(outDir, { recursive: true });
  const { server, stats, url } = await startServer(webDir);
  const { browser, close } = await launchBrowser();
  const errors = [];
  const saveWarnings = [];
  try {
    const page = await newGamePage(browser);
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
      if (message.text().startsWith("[warning] SavedGames:")) saveWarnings.push(message.text());
      if (process.env.LURV_WEB_TEST_VERBOSE) console.log("page:", message.text());
    });
    await page.goto(url, { waitUntil: "load" });
    await waitForStart(page);

    check(await until(page, "scene", (s) => s.scene === "MainMenu", 60), "the splash hands over to the title");
    check(await visible(page, "MainMenuCanvas/TitleScreen"), "the title screen shows");
    const titleMs = await page.evaluate(() => performance.now());
    await sleep(1500);
    await page.screenshot({ path: path.join(outDir, "title.png") });

    await page.waitForFunction(() => window.lurvTimes.picturesLoaded !== null, { timeout: 120000 });
    // What the game needs to start, and the pictures' package that follows once it runs.
    const sent = (later) => stats.requests.filter((r) => r.path.includes("-pictures.") === later).reduce((n, r) => n + r.bytes, 0);
    const startBytes = sent(false);
    const picturesBytes = sent(true);
    const startedMs = await page.evaluate(() => window.lurvTimes.started);
    const picturesMs = await page.evaluate(() => window.lurvTimes.picturesLoaded);

    await tapObject(page, "PlayButtonAnimals");
    check(await visible(page, "MainMenuCanvas/Gallery"), "a tap on Animals opens the gallery");
    await sleep(800);
    const inGallery = await renderCounts(page);
    // A drawn frame fills the whole canvas: the browser clears its drawing buffer after each
    // frame it shows, so a frame drawn only where the row moved would lose the rest.
    const row = await pageRectOf(page, "Gallery/SafeArea/ScrollRow");
    const unscrolled = await page.screenshot({ encoding: "base64" });
    check(await swipeRowAndSettle(page, -1), "the gallery row scrolls and settles");
    await sleep(300);
    const scrolledCounts = await renderCounts(page);
    check(scrolledCounts.fromLayer > inGallery.fromLayer,
      `the scrolling gallery's frames copy its background from the cached layer (${scrolledCounts.fromLayer - inGallery.fromLayer} of ${scrolledCounts.drawn - inGallery.drawn})`);
    const scrolled = await page.screenshot({ encoding: "base64" });
    await fs.writeFile(path.join(outDir, "gallery-scrolled.png"), Buffer.from(scrolled, "base64"));
    const outside = await changedOutside(page, unscrolled, scrolled, row);
    check(outside < 0.01, `the gallery around its row stays as it was after a scroll (${(outside * 100).toFixed(1)} % changed)`);
    const empty = await emptyInside(page, scrolled, row);
    check(empty < 0.02, `the row's band is drawn behind its scrolled pictures (${(empty * 100).toFixed(1)} % empty)`);
    // Back to the row's start, where the next taps expect the first picture.
    await swipeRowAndSettle(page, 1);
    await swipeRowAndSettle(page, 1);
    await tapObject(page, "Thumbnail1");
    check(await visible(page, "MainMenuCanvas/DetailViewArea/DetailView"), "a tap on a picture opens its detail view");
    await sleep(800);
    await tapObject(page, "SelectPunchItem_3x2");
    await sleep(400);
    await tapObject(page, "DetailView/Content/PlayButton");
    check(await until(page, "game", (s) => s.game.state === "Running" && s.game.pieceCount === 6, 60), "the 3x2 game runs");
    await sleep(500);

    // Frames per second while a finger moves a piece, the checks between drags left out.
    let dragFrames = 0;
    let dragMs = 0;
    for (const piece of PIECES) {
      const startFrame = (await snapshot(page, "frame")).frame;
      const before = Date.now();
      await dragHome(page, piece);
      dragMs += Date.now() - before;
      dragFrames += (await snapshot(page, "frame")).frame - startFrame;
      const name = `punch_3x2_${piece}`;
      check(await until(page, "game", (s) => s.game.pieces[name] && s.game.pieces[name].pickup === false, 10), `piece ${piece} snaps home`);
    }
    const fps = (dragFrames * 1000) / dragMs;

    check(await until(page, "game", (s) => s.game.state === "GameOver", 10), "the last piece ends the game");
    check((await snapshot(page, "preferences")).preferences[STAR] === 1, "the picture earns its star");
    await visible(page, "Game/GameMenu/SafeArea/RestartButton");
    await sleep(1000);
    await page.screenshot({ path: path.join(outDir, "finished.png") });
    // The screens fade into each other (title, gallery, detail view, game, its end); at a low
    // frame rate a fade may show in one frame only, so the whole run so far counts.
    const { fadedPanels } = await renderCounts(page);
    check(fadedPanels > 0, `the fading screens are laid over the frames as one picture each (${fadedPanels} frames)`);

    // The star is in the browser's storage before the page goes away.
    await waitForSaves(page);
    const leftAfterGame = await gameFiles(page);
    check(leftAfterGame.length === 0, `the finished game's save is deleted (${leftAfterGame.join(", ") || "none left"})`);
    // Gone from the folder and gone under its names: a name that still opens would be read again.
    const stillOpens = await page.evaluate((names) => names.filter((n) => FS.analyzePath("/prefs/games/" + n).exists),
      [GAME_FILE, GAME_FILE + ".bak"]);
    check(stillOpens.length === 0, `no name of the finished game's save still opens (${stillOpens.join(", ") || "none"})`);
    await page.reload({ waitUntil: "load" });
    await waitForStart(page);
    check((await snapshot(page, "preferences")).preferences[STAR] === 1, "the star is kept after a reload");
    const resumable = Object.keys((await snapshot(page, "savedGames")).savedGames.games);
    const leftAfterReload = await gameFiles(page);
    check(resumable.length === 0 && leftAfterReload.length === 0,
      `no finished game is offered to resume after a reload (${[...resumable, ...leftAfterReload].join(", ") || "none"})`);
    await until(page, "scene", (s) => s.scene === "MainMenu", 60);
    await visible(page, "MainMenuCanvas/TitleScreen");
    await sleep(1000);
    await tapObject(page, "PlayButtonAnimals");
    await visible(page, "MainMenuCanvas/Gallery");
    await sleep(800);
    const { objects } = await snapshot(page, "objects");
    check(objectByPath(objects, "Thumbnail1/Star_3x2").ui.sprite === "star_filled", "the gallery shows the star after the reload");

    // A grown-up's photo, through the browser's file chooser.
    check(await scrollTo(page, "AddPhoto"), "the gallery row scrolls to the add-a-photo entry");
    await tapObject(page, "AddPhoto");
    check(await visible(page, "MainMenuCanvas/PhotoPanel"), "the add-a-photo entry opens the photo panel's gate");
    await sleep(800);
    await holdGate(page);
    check(await visible(page, "PhotoPanel/SafeArea/Panel/Chooser/ChoosePhoto"), "past the gate a button opens the browser's file chooser");
    await sleep(500);
    await page.screenshot({ path: path.join(outDir, "photo-chooser.png") });
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), tapObject(page, "ChoosePhoto")]);
    check(chooser.isMultiple() === false, "the chooser takes one file");
    const chosenAt = Date.now();
    await chooser.accept([PHOTO]);
    const cropping = await until(page, "photos", (s) => s.photos.cropping, 30);
    const photoShownMs = Date.now() - chosenAt;
    check(cropping && cropping.photos.crop[0] === 0.5 && cropping.photos.crop[1] === 0.5, "the chosen photo shows with its frame in the middle");
    // The photo stands upright: 900 wide, 1200 high, so the frame spans its width.
    const frame = objectByPath((await snapshot(page, "objects")).objects, "CropArea/Picture/Frame").ui.screenRect;
    const picture = objectByPath((await snapshot(page, "objects")).objects, "CropArea/Picture").ui.screenRect;
    check(picture[3] > picture[2] && Math.abs(frame[2] - picture[2]) < 2, "the photo turned upright by its Exif tag, the frame across its width");
    await sleep(500);
    await page.screenshot({ path: path.join(outDir, "photo-frame.png") });
    await tapObject(page, "ConfirmCrop");
    check(await until(page, "photos", (s) => s.photos.count === 1 && !s.photos.busy, 30), "the tick keeps the photo");
    check(await until(page, "objects", (s) => photoEntry(s.objects, "photo-1") !== null, 10), "the photo joins the gallery");
    await waitForSaves(page);
    await page.reload({ waitUntil: "load" });
    await waitForStart(page);
    await until(page, "scene", (s) => s.scene === "MainMenu", 60);
    await visible(page, "MainMenuCanvas/TitleScreen");
    await sleep(1000);
    check((await snapshot(page, "photos")).photos.ids[0] === "photo-1", "the photo is kept after a reload");
    await tapObject(page, "PlayButtonAnimals");
    await visible(page, "MainMenuCanvas/Gallery");
    await sleep(800);
    const entry = photoEntry((await snapshot(page, "objects")).objects, "photo-1");
    check(entry !== null, "the gallery shows the photo after the reload");
    if (entry) {
      await scrollTo(page, entry.slice(entry.lastIndexOf("/") + 1));
      await sleep(500);
      await page.screenshot({ path: path.join(outDir, "gallery-photo.png") });
    }

    check(saveWarnings.length === 0, "every save and delete of a game succeeds" + (saveWarnings.length ? ": " + saveWarnings.slice(0, 3).join(" | ") : ""));
    check(errors.length === 0, "no errors on the page" + (errors.length ? ": " + errors.slice(0, 5).join(" | ") : ""));

    const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
    console.log("figures:");
    console.log(`  wasm ${kb(await fileSize("lurvanetto.wasm"))} (${kb(await fileSize("lurvanetto.wasm.gz"))} gzip), ` +
      `js ${kb(await fileSize("lurvanetto.js"))}, data ${kb(await fileSize("lurvanetto.data"))} (${kb(await fileSize("lurvanetto.data.gz"))} gzip), ` +
      `pictures ${kb(await fileSize("lurvanetto-pictures.data"))} (${kb(await fileSize("lurvanetto-pictures.data.gz"))} gzip)`);
    console.log(`  sent before the game starts: ${kb(startBytes)}; the pictures after it: ${kb(picturesBytes)}`);
    console.log(`  game started (splash) at ${(startedMs / 1000).toFixed(1)} s, pictures in at ${(picturesMs / 1000).toFixed(1)} s, ` +
      `title at ${(titleMs / 1000).toFixed(1)} s (load average ${os.loadavg()[0].toFixed(1)})`);
    console.log(`  frames per second while dragging: ${fps.toFixed(1)} (${dragFrames} frames in ${(dragMs / 1000).toFixed(1)} s of drags)`);
    console.log(`  a chosen photo (1200x900 JPEG) shown in its frame after ${(photoShownMs / 1000).toFixed(2)} s (polled every 0.1 s)`);
  } finally {
    await close();
    server.close();
  }
  console.log(`web: ${passes} passed, ${failures} failed`);
  return failures === 0 ? 0 : 1;
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.error("web test:", error);
    process.exit(1);
  }
);
