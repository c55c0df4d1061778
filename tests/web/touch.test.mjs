// The touch keys on a phone-sized screen: the strip beside the picture, upright and on its side,
// a tap on each key doing what the key does, a held key repeating, the strip fading and coming
// back, and no strip for a mouse.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import * as web from "./support.mjs";

// A hung page fails its own test, by name, long before ctest ends the whole run.
const ONE_MINUTE = { timeout: 60_000 };
const RATIO = 3;
const PHONE = { deviceScaleFactor: RATIO, context: { hasTouch: true, isMobile: true } };

const site = web.useSite();

function openPhone(viewport = { width: 390, height: 844 }) {
  return site.open({ viewport, ...PHONE });
}

const button = (code) => `#keys button[data-code="${code}"]`;

// A phone of 390 x 844 CSS pixels, held both ways; `scale` is what the space beside the strip
// allows (upright the width limits it, on its side the height).
const ORIENTATIONS = [
  { name: "portrait", viewport: { width: 390, height: 844 }, scale: 3 },
  { name: "landscape", viewport: { width: 844, height: 390 }, scale: 4 },
];

test("the strip lies beside the picture, which is the largest whole multiple in the rest",
  ONE_MINUTE, async (t) => {
  for (const orientation of ORIENTATIONS) {
    await t.test(orientation.name, async () => {
      const { width, height } = orientation.viewport;
      const page = await openPhone(orientation.viewport);
      await page.waitForSelector("#keys:not([hidden])");
      assert.deepEqual(await page.$$eval("#keys button", (buttons) =>
        buttons.map((b) => b.innerText.replace(/\s+/g, " "))),
      ["F1 help", "F2 band", "F3 search", "F4 count", "F5 stats", "Esc quit"]);
      assert.equal(await page.textContent("#hint"), "Tap the picture for full screen.");

      // Upright the strip spans the bottom; on its side the right edge.
      const strip = await web.boxOf(page, "#keys");
      const area = { w: width * RATIO, h: height * RATIO };
      if (orientation.name === "portrait") {
        assert.deepEqual([strip.x, strip.w, strip.y + strip.h], [0, width, height]);
        area.h = Math.floor(strip.y * RATIO);
      } else {
        assert.deepEqual([strip.y, strip.h, strip.x + strip.w], [0, height, width]);
        area.w = Math.floor(strip.x * RATIO);
      }
      // The strip's band is left out of the area in device pixels; in the rest the picture
      // goes where the fit of that area says (the fit itself is held to the table in
      // fit.test.mjs).
      const fit = web.pageFit()(area.w, area.h);
      const scale = fit.width / web.FRAME_WIDTH;
      assert.equal(scale, orientation.scale);
      const expected = { x: fit.left, y: fit.top, w: fit.width, h: fit.height };
      const shown = await web.boxOf(page, "#screen");
      assert.deepEqual({ x: Math.round(shown.x * RATIO), y: Math.round(shown.y * RATIO),
        w: Math.round(shown.w * RATIO), h: Math.round(shown.h * RATIO) }, expected);

      // Nothing of the strip over the picture: the picture's squares are whole, black around.
      const shot = await page.screenshot();
      writeFileSync(join(web.OUTPUT_DIR, `touch-${orientation.name}.png`), shot);
      const image = web.decodePng(shot);
      const hint = await web.boxOf(page, "#hint");
      const stripPixel = web.inBox(strip, RATIO, 0);
      const hintPixel = web.inBox(hint, RATIO);
      web.assertPictureOnBlack(image, expected, scale,
        (px, py) => stripPixel(px, py) || hintPixel(px, py));
      assert.deepEqual(page.problems, []);
      await page.context().close();
    });
  }
});

// Each key tapped in a fresh page, and how its effect shows: the recorder's ink for the same key
// (in `region` where the panels' numbers grow with time), or a check of its own.
const TAPS = [
  { code: "F1", name: "the help screen" },
  { code: "F2", name: "the next band" },
  { code: "F4", name: "the body count panel", region: { x0: 0, x1: 187, y0: 0, y1: 240 } },
  { code: "F5", name: "the statistics panel", region: { x0: 0, x1: 187, y0: 0, y1: 240 } },
  {
    code: "F3", name: "the sweep bar",
    async check(page) {
      const mask = web.inkMaskOfRgba(await web.readCanvas(page));
      assert.equal(mask.slice(180 * 320 + 40, 180 * 320 + 41), "#", "no sweep bar");
    },
  },
  {
    code: "Escape", name: "the end, with code 0",
    async check(page) {
      await page.waitForFunction(() => window.tvstaticExitCode !== undefined);
      assert.equal(await page.evaluate(() => window.tvstaticExitCode), 0);
      assert.equal(await page.textContent("#end"),
        "tvstatic has ended (exit code 0). Press a key or click to start again.");
      assert.equal(await page.isVisible("#keys"), false);
    },
  },
];

test("a tap on each key does what the key does", ONE_MINUTE, async (t) => {
  await Promise.all(TAPS.map((tap) =>
    t.test(`${tap.code}: ${tap.name}`, async () => {
      const page = await openPhone();
      await page.waitForSelector("#keys:not([hidden])");
      await page.evaluate(() => {
        window.seenKeys = [];
        window.addEventListener("keydown", (e) => window.seenKeys.push(e.code));
      });
      if (tap.code === "Escape")
        await page.tap(button(tap.code));
      else
        await web.pressAndShow(page, tap.code, () => page.tap(button(tap.code)));
      // One key-down a tap: a tap slower than the repeat delay would add repeats.
      assert.deepEqual(await page.evaluate(() => window.seenKeys), [tap.code]);
      if (tap.check)
        await tap.check(page);
      else
        await web.assertInk(page, [tap.code], tap.region);
      if (tap.code === "Escape") {
        // Lifting the finger does not start it again; a new tap does.
        await web.waitForAnimationFrames(page, 3);
        assert.equal(await page.evaluate(() => window.tvstaticExitCode), 0);
        await Promise.all([page.waitForEvent("load"), page.tap("body")]);
        await web.waitForPresents(page, 3);
      }
      assert.deepEqual(page.problems, []);
      await page.context().close();
    })));
});

// Touches straight through the browser's input, so that the finger stays down as long as the
// test says.
async function holdKey(page, code, keyDowns) {
  const box = await web.boxOf(page, button(code));
  const point = { x: box.x + box.w / 2, y: box.y + box.h / 2 };
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await page.waitForFunction((n) => window.seenKeys.length >= n, keyDowns);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

test("a held F3 repeats as a held key does, and stops when the finger lifts",
  ONE_MINUTE, async () => {
  const page = await openPhone();
  await page.waitForSelector("#keys:not([hidden])");
  await page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener("keydown",
      (e) => window.seenKeys.push({ code: e.code, repeat: e.repeat, at: e.timeStamp }));
  });
  await holdKey(page, "F3", 12);
  const settled = await web.presents(page);
  await web.waitForPresents(page, 6, settled);
  const keys = await page.evaluate(() => window.seenKeys);
  assert.deepEqual(keys.map((k) => k.code), Array(keys.length).fill("F3"));
  assert.deepEqual(keys.map((k) => k.repeat), [false, ...Array(keys.length - 1).fill(true)]);
  const gaps = keys.slice(2).map((k, i) => k.at - keys[i + 1].at).sort((a, b) => a - b);
  console.log(`held F3: ${keys.length} key-downs, the first repeat ` +
    `${(keys[1].at - keys[0].at).toFixed(0)} ms after the press, then one every ` +
    `${gaps[Math.floor(gaps.length / 2)].toFixed(0)} ms (median)`);
  // Every key-down reached the program: each turns the search on or off.
  const mask = web.inkMaskOfRgba(await web.readCanvas(page));
  const barShown = mask[180 * 320 + 40] === "#";
  assert.equal(barShown, keys.length % 2 === 1,
    `${keys.length} presses of F3 and the sweep bar ${barShown ? "shown" : "not shown"}`);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("the strip fades without touch; a tap brings it back, and on the picture asks for " +
  "full screen", ONE_MINUTE, async () => {
  const page = await openPhone();
  await page.waitForSelector("#keys:not([hidden]):not(.faded)");
  await page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener("keydown", (e) => window.seenKeys.push(e.code));
  });
  // A tap on a faded key only shows the strip again: the finger could not see what it hit.
  await page.waitForSelector("#keys.faded");
  await page.tap(button("F1"));
  await page.waitForSelector("#keys:not(.faded)");
  await page.waitForSelector("#keys.faded");
  await page.tap("#screen");
  await page.waitForSelector("#keys:not(.faded)");
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.deepEqual(await page.evaluate(() => window.seenKeys), []);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("a mouse never brings the strip; a first touch does", ONE_MINUTE, async () => {
  const page = await site.open();
  await page.click("#screen");
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.evaluate(() => document.exitFullscreen());
  await web.pressAndShow(page, "F1");
  assert.equal(await page.isVisible("#keys"), false);
  assert.equal(await page.textContent("#hint"), "Click the picture for full screen.");
  const box = await web.boxOf(page, "#screen");
  // As on any desktop: twice the frame, centred in 800 x 600.
  assert.deepEqual([box.x, box.y, box.w, box.h], [80, 60, 640, 480]);
  // A touch screen the browser did not announce as the primary pointer.
  await page.$eval("#screen", (canvas) => canvas.dispatchEvent(
    new PointerEvent("pointerdown", { pointerType: "touch", bubbles: true })));
  await page.waitForSelector("#keys:not([hidden])");
  const strip = await web.boxOf(page, "#keys");
  const picture = await web.boxOf(page, "#screen");
  assert.ok(picture.x + picture.w <= strip.x, "the picture reaches into the strip");
  assert.deepEqual(page.problems, []);
  await page.context().close();
});
