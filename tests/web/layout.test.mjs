// The picture's size and place in windows of several sizes and pixel ratios, full screen on a
// click, and the message box of a refused lock (with the fault switch of the test build).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import * as web from "./support.mjs";

// A hung page fails its own test, by name, long before ctest ends the whole run.
const ONE_MINUTE = { timeout: 60_000 };

let server;
let faultServer;
let browser;

before(async () => {
  server = await web.serve(web.SITE);
  faultServer = await web.serve(web.FAULT_SITE);
  browser = await web.launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
  faultServer?.stop();
});

// Windows whose device pixels are rows of the table of fits, which says where the picture goes:
// below one multiple, whole multiples with odd offsets, at fractional ratios (offsets that are
// no whole CSS pixel) and at 3.
const WINDOWS = [
  { width: 300, height: 200, ratio: 1 },
  { width: 152, height: 112, ratio: 1 },
  { width: 1366, height: 768, ratio: 1 },
  { width: 639, height: 479, ratio: 1 },
  { width: 1280, height: 720, ratio: 1.5 },
  { width: 960, height: 540, ratio: 2 },
  { width: 360, height: 640, ratio: 3 },
];

test("the picture is the table's whole multiple, centred, crisp on black, the hint off it",
  ONE_MINUTE, async (t) => {
  for (const window of WINDOWS) {
    const name = `${window.width} x ${window.height} at ${window.ratio}`;
    await t.test(name, async () => {
      const page = await web.openProgram(browser, server.url, {
        viewport: { width: window.width, height: window.height },
        deviceScaleFactor: window.ratio,
      });
      const area = { w: window.width * window.ratio, h: window.height * window.ratio };
      const box = web.fitOfArea(area.w, area.h);
      const scale = Math.floor(box.w / web.FRAME_WIDTH);
      const shown = await web.boxOf(page, "#screen");
      const device = Object.fromEntries(Object.entries(shown).map(([k, v]) =>
        [k, Math.round(v * window.ratio)]));
      assert.deepEqual(device, box);

      // Where there is black enough below or beside the picture the hint lies there; else on
      // its own black backing.
      const hint = await web.boxOf(page, "#hint span");
      const overPicture = hint.x * window.ratio < box.x + box.w &&
        (hint.x + hint.w) * window.ratio > box.x && hint.y * window.ratio < box.y + box.h &&
        (hint.y + hint.h) * window.ratio > box.y;
      const below = (area.h - box.y - box.h) / window.ratio;
      const beside = (area.w - box.x - box.w) / window.ratio;
      if (below >= 32 || beside >= 140)
        assert.equal(overPicture, false, `the hint at ${JSON.stringify(hint)} is over the picture`);
      else
        assert.equal(await page.$eval("#hint span", (s) => getComputedStyle(s).backgroundColor),
          "rgb(0, 0, 0)");

      const shot = await page.screenshot();
      writeFileSync(join(web.OUTPUT_DIR, `window-${window.width}x${window.height}.png`), shot);
      const image = web.decodePng(shot);
      assert.equal(image.width, Math.round(window.width * window.ratio));
      // Crisp whole multiples: every frame pixel is a square of one colour.
      web.assertPictureOnBlack(image, box, box.w < web.FRAME_WIDTH ? 0 : scale,
        web.inBox(hint, window.ratio));
      // A mouse never brings up the touch keys.
      assert.equal(await page.isVisible("#keys"), false);
      assert.deepEqual(page.problems, []);
      await page.context().close();
    });
  }
});

test("the picture refits when the window is resized", ONE_MINUTE, async () => {
  const page = await web.openProgram(browser, server.url);
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForFunction(() =>
    document.getElementById("screen").getBoundingClientRect().width === 960);
  const r = await page.$eval("#screen", (c) => c.getBoundingClientRect().toJSON());
  assert.deepEqual([r.x, r.y, r.width, r.height], [160, 0, 960, 720]);
  await page.context().close();
});

test("a click on the picture asks for full screen, as the page's hint says",
  ONE_MINUTE, async () => {
  const page = await web.openProgram(browser, server.url);
  assert.equal(await page.textContent("#hint"), "Click the picture for full screen.");
  await page.click("#screen");
  await page.waitForFunction(() => document.fullscreenElement !== null);
  // In full screen the browser keeps Escape to leave it; the program goes on.
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null);
  await web.waitForPresents(page, 3, await web.presents(page));
  assert.equal(await page.evaluate(() => window.tvstaticExitCode), undefined);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

// The box closes with its OK button or with Escape, as a Windows message box does.
const CLOSINGS = [
  { name: "OK", close: (page) => page.click("#box button") },
  { name: "Escape", close: (page) => page.keyboard.press("Escape") },
];

test("a refused lock shows the program's box, freezes the loop and ends with code 2",
  ONE_MINUTE, async (t) => {
    for (const closing of CLOSINGS) {
      await t.test(`closed with ${closing.name}`, async () => {
        const page = await web.openProgram(browser, `${faultServer.url}?fail-lock-from=5`,
          { frames: 1 });
        await page.waitForSelector("#box[open]");
        assert.equal(await page.textContent("#box .caption"), "Wai Wai");
        assert.equal(await page.textContent("#box .text"), "Argh!, DirectX flummade ut!");
        // Console lines reach the test a little after they are written.
        const line = "Wai Wai: Argh!, DirectX flummade ut!";
        for (let i = 0; i < 100 && !page.messages.includes(line); ++i)
          await page.waitForTimeout(10);
        assert.ok(page.messages.includes(line), `console: ${JSON.stringify(page.messages)}`);
        writeFileSync(join(web.OUTPUT_DIR, "lock-failed.png"), await page.screenshot());
        const frozen = await web.presents(page);
        // The program's keys do nothing under the box, and lose their browser action (F5
        // would reload the page).
        await page.evaluate(() => window.addEventListener("keydown",
          (e) => { window.f5Prevented = e.defaultPrevented; }, { once: true }));
        await page.keyboard.press("F5");
        await page.waitForFunction(() => window.f5Prevented !== undefined);
        assert.equal(await page.evaluate(() => window.f5Prevented), true);
        await web.waitForAnimationFrames(page, 3);
        assert.equal(await web.presents(page), frozen, "the loop ran on under the box");
        assert.equal(await page.evaluate(() => window.tvstaticExitCode), undefined);
        await closing.close(page);
        await page.waitForFunction(() => window.tvstaticExitCode !== undefined);
        assert.equal(await page.evaluate(() => window.tvstaticExitCode), 2);
        assert.equal(await page.textContent("#end"),
          "tvstatic has ended (exit code 2). Press a key or click to start again.");
        assert.deepEqual(page.problems, []);
        await page.context().close();
      });
    }
  });

test("the page people get ignores the fault switch", ONE_MINUTE, async () => {
  const page = await web.openProgram(browser, `${server.url}?fail-lock-from=5`, { frames: 30 });
  assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
  assert.equal(await page.evaluate(() => window.tvstaticExitCode), undefined);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});
