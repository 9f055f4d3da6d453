// What the browser game's scripts share: headless Chromium started on a fresh profile, the
// game's state read through its probe (the state snapshot, the renderer's counts), and a finger
// that taps, drags and swipes at the objects it names.
import { execFileSync } from "node:child_process";
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

// The value after `--name` on the command line, or `fallback`.
export function option(name, fallback) {
  const args = process.argv.slice(2);
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}

export function findChromium() {
  if (process.env.LURV_CHROMIUM) return process.env.LURV_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set LURV_CHROMIUM)");
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function snapshot(page, section = "") {
  const text = await page.evaluate((s) => Module.ccall("lurv_snapshot", "string", ["string"], [s]), section);
  return JSON.parse(text);
}

// Steps until `test(snapshot)` holds; the snapshot that held, or null after `seconds`.
export async function until(page, section, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await snapshot(page, section);
    if (test(s)) return s;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}

// Screen pixels (from the bottom left of the canvas's drawing buffer) to page coordinates.
export async function toPage(page, [x, y]) {
  return page.evaluate(
    ([x, y]) => {
      const canvas = document.getElementById("canvas");
      const r = canvas.getBoundingClientRect();
      return [r.left + (x * r.width) / canvas.width, r.top + ((canvas.height - y) * r.height) / canvas.height];
    },
    [x, y]
  );
}

export function objectByPath(objects, suffix) {
  const keys = Object.keys(objects).filter((k) => k === suffix || k.endsWith("/" + suffix));
  if (keys.length !== 1) throw new Error(`${keys.length} objects match ${suffix}`);
  return objects[keys[0]];
}

export async function tapObject(page, suffix) {
  const { objects } = await snapshot(page, "objects");
  const object = objectByPath(objects, suffix);
  if (!object.activeInHierarchy || !object.ui) throw new Error(`${suffix} is not shown`);
  const [x, y, w, h] = object.ui.screenRect;
  const [px, py] = await toPage(page, [x + w / 2, y + h / 2]);
  await page.touchscreen.touchStart(px, py);
  await sleep(80);
  await page.touchscreen.touchEnd();
  await sleep(80);
}

export async function visible(page, suffix) {
  const s = await until(page, "objects", (s) => {
    try {
      return objectByPath(s.objects, suffix).activeInHierarchy;
    } catch {
      return false;
    }
  }, 15);
  return s !== null;
}

// One piece dragged home by a finger in small steps, as a hand moves.
export async function dragHome(page, piece) {
  const points = JSON.parse(await page.evaluate((p) => Module.ccall("lurv_piece_points", "string", ["string"], [p]), piece));
  if (points.error) throw new Error(`${piece}: ${points.error}`);
  const [gx, gy] = await toPage(page, points.grip);
  const [dx, dy] = await toPage(page, points.drop);
  await page.touchscreen.touchStart(gx, gy);
  await sleep(50);
  const steps = 20;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(gx + ((dx - gx) * i) / steps, gy + ((dy - gy) * i) / steps);
    await sleep(20);
  }
  await sleep(50);
  await page.touchscreen.touchEnd();
}

export async function centreOf(page, suffix) {
  const { objects } = await snapshot(page, "objects");
  const [x, y, w, h] = objectByPath(objects, suffix).ui.screenRect;
  return toPage(page, [x + w / 2, y + h / 2]);
}

// One swipe of the gallery row (leftwards for `direction` -1, rightwards for 1), then a wait
// until it has settled (its first entry stays put).
export async function swipeRowAndSettle(page, direction) {
  const [rx, ry] = await centreOf(page, "Gallery/SafeArea/ScrollRow");
  await page.touchscreen.touchStart(rx - direction * 200, ry);
  for (let step = 1; step <= 10; step++) {
    await page.touchscreen.touchMove(rx - direction * 200 + direction * step * 40, ry);
    await sleep(20);
  }
  await page.touchscreen.touchEnd();
  let last = null;
  for (let i = 0; i < 50; i++) {
    await sleep(200);
    const { objects } = await snapshot(page, "objects");
    const x = objectByPath(objects, "Thumbnail1").ui.screenRect[0];
    if (last !== null && Math.abs(x - last) < 0.5) return true;
    last = x;
  }
  return false;
}

export async function waitForStart(page) {
  await page.waitForFunction(() => window.lurvTimes && window.lurvTimes.started !== null, { timeout: 180000 });
}

// Headless Chromium drawing WebGL in software, on a fresh profile removed by `close()`; the
// page is as large as a small tablet's screen, with touch.
export async function launchBrowser() {
  const profile = await fs.mkdtemp(path.join(os.tmpdir(), "lurv-chromium-"));
  const flags = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium refuses to start as root with its sandbox; users' runs keep it.
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags, userDataDir: profile });
  const close = async () => {
    await browser.close();
    await fs.rm(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

export async function newGamePage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  return page;
}

// The renderer's counts since the page started: frames shown ("drawn"), those that copied the
// resting quads from the cached layer ("fromLayer"), those with a fading panel laid over them
// as one picture ("fadedPanels").
export async function renderCounts(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("lurv_render_counts", "string", [], [])));
}
