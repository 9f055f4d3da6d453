// The browser game's frame cost in headless Chromium (WebGL drawn in software): frames shown a
// second and Chromium's CPU time per frame (every process of the browser, the GPU process that
// rasterises included) while a finger swipes the gallery row to and fro, and while it moves a
// held piece around the board of a 3x2 game. Prints the figures; checks nothing.
//   node web/test/web-frames.mjs [--web build/web] [--seconds 8]
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";
import {
  centreOf, launchBrowser, newGamePage, option, renderCounts, sleep, swipeRowAndSettle, tapObject, toPage, until,
  visible, waitForStart,
} from "./game-page.mjs";
import { startServer } from "./static-server.mjs";

const webDir = path.resolve(option("--web", "build/web"));
const seconds = Number(option("--seconds", "8"));

// CPU seconds (user and system) of a process and all its descendants, from /proc.
async function treeCpuSeconds(rootPid) {
  const children = new Map();
  const cpu = new Map();
  for (const name of await fs.readdir("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const stat = await fs.readFile(`/proc/${name}/stat`, "utf8").catch(() => null);
    if (!stat) continue;
    // The command name may hold spaces: the fields after it start past its closing bracket.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const ppid = Number(fields[1]);
    cpu.set(Number(name), Number(fields[11]) + Number(fields[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  let ticks = 0;
  const queue = [rootPid];
  while (queue.length) {
    const pid = queue.pop();
    ticks += cpu.get(pid) ?? 0;
    queue.push(...(children.get(pid) ?? []));
  }
  return ticks / 100; // clock ticks of 1/100 s on Linux
}

// Runs `act` until `seconds` have passed and reports the frames the game showed meanwhile.
async function measure(page, pid, what, act) {
  const counts = await renderCounts(page);
  const cpu = await treeCpuSeconds(pid);
  const start = Date.now();
  while (Date.now() - start < seconds * 1000) await act();
  const ms = Date.now() - start;
  const after = await renderCounts(page);
  const cpuMs = ((await treeCpuSeconds(pid)) - cpu) * 1000;
  const frames = after.drawn - counts.drawn;
  const layer = after.fromLayer - counts.fromLayer;
  console.log(`  ${what.padEnd(18)} ${((frames * 1000) / ms).toFixed(1).padStart(6)} frames/s ` +
    `${(cpuMs / Math.max(frames, 1)).toFixed(1).padStart(7)} ms CPU a frame ${((cpuMs * 100) / ms).toFixed(0).padStart(5)} % CPU ` +
    `(${frames} frames, ${layer} from the layer, load ${os.loadavg()[0].toFixed(1)})`);
}

async function main() {
  const { server, url } = await startServer(webDir);
  const { browser, close } = await launchBrowser();
  try {
    const pid = browser.process().pid;
    const page = await newGamePage(browser);
    await page.goto(url, { waitUntil: "load" });
    await waitForStart(page);
    await until(page, "scene", (s) => s.scene === "MainMenu", 60);
    await visible(page, "MainMenuCanvas/TitleScreen");
    await page.waitForFunction(() => window.lurvTimes.picturesLoaded !== null, { timeout: 120000 });
    await sleep(1500);
    console.log(`frames in ${webDir}, ${seconds} s each:`);

    await tapObject(page, "PlayButtonAnimals");
    await visible(page, "MainMenuCanvas/Gallery");
    await sleep(1500);
    const [rx, ry] = await centreOf(page, "Gallery/SafeArea/ScrollRow");
    let direction = -1;
    await measure(page, pid, "gallery swipes", async () => {
      await page.touchscreen.touchStart(rx - direction * 150, ry);
      for (let step = 1; step <= 10; step++) {
        await page.touchscreen.touchMove(rx - direction * 150 + direction * step * 30, ry);
        await sleep(16);
      }
      await page.touchscreen.touchEnd();
      await sleep(400);
      direction = -direction;
    });

    // Back to the row's start, where the first picture is.
    await swipeRowAndSettle(page, 1);
    await swipeRowAndSettle(page, 1);
    await tapObject(page, "Thumbnail1");
    await visible(page, "MainMenuCanvas/DetailViewArea/DetailView");
    await sleep(800);
    await tapObject(page, "SelectPunchItem_3x2");
    await sleep(400);
    await tapObject(page, "DetailView/Content/PlayButton");
    await until(page, "game", (s) => s.game.state === "Running" && s.game.pieceCount === 6, 60);
    await sleep(1500);
    const points = JSON.parse(await page.evaluate(() => Module.ccall("lurv_piece_points", "string", ["string"], ["0x0"])));
    if (points.error) throw new Error(points.error);
    const [gx, gy] = await toPage(page, points.grip);
    await page.touchscreen.touchStart(gx, gy);
    let angle = 0;
    await measure(page, pid, "dragging a piece", async () => {
      angle += 0.15;
      await page.touchscreen.touchMove(gx + 120 * Math.sin(angle), gy + 80 * (1 - Math.cos(angle)));
      await sleep(16);
    });
    await page.touchscreen.touchEnd();
  } finally {
    await close();
    server.close();
  }
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error("web frames:", error);
    process.exit(1);
  }
);
