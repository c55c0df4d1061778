// tvstatic's page in Debian's Chromium: the rate of presents, the colours of every pixel, the
// ink of each screen against the recorder's frame for the same state, the keys and their
// browser actions, the end of the program, and the work of one pass.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import * as web from "./support.mjs";

// A hung page fails its own test, by name, long before ctest ends the whole run.
const ONE_MINUTE = { timeout: 60_000 };

const site = web.useSite();

const expectedMask = web.expectedInk;

test("presents follow the display and every pixel is the ink or a grey of at most 28",
  ONE_MINUTE, async () => {
    const page = await site.open();
    const rate = await page.evaluate(() => new Promise((resolve) => {
      const start = performance.now(), first = window.tvstaticPresents;
      const check = () => {
        if (window.tvstaticPresents >= first + 60)
          resolve(((window.tvstaticPresents - first) * 1000) / (performance.now() - start));
        else
          requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    }));
    console.log(`presents: ${rate.toFixed(1)} a second`);

    let previous = null;
    for (let sample = 0; sample < 3; ++sample) {
      await web.waitForPresents(page, 2, await web.presents(page));
      const rgba = await web.readCanvas(page);
      web.assertGreysAndInk(rgba);
      if (previous)
        assert.notDeepEqual(rgba, previous, "the static did not change between frames");
      previous = rgba;
    }
    assert.equal(await page.title(), "DirectX ju!");
    assert.equal(await page.$eval("#screen", (c) => getComputedStyle(c).cursor), "none");
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

// Keys pressed in a fresh page, and the part of the frame whose ink is compared with the
// recorder's (the panels' numbers grow with time and are left out).
const SCREENS = [
  { name: "the band label at start", keys: [] },
  { name: "F1: the help screen", keys: ["F1"] },
  { name: "F1 twice: the band label again", keys: ["F1", "F1"] },
  { name: "F2: the next band", keys: ["F2"] },
  { name: "F2 three times: round to the first band", keys: ["F2", "F2", "F2"] },
  { name: "F4: the body count panel", keys: ["F4"], region: { x0: 0, x1: 187, y0: 0, y1: 240 } },
  { name: "F5: the statistics panel", keys: ["F5"], region: { x0: 0, x1: 187, y0: 0, y1: 240 } },
  { name: "F4 then F1: the help screen alone", keys: ["F4", "F1"] },
];

test("the ink of each screen equals the recorder's for the same keys", ONE_MINUTE, async (t) => {
  // In pages side by side: each runs its own program.
  await Promise.all(SCREENS.map((screen) =>
    t.test(screen.name, async () => {
      const page = await site.open();
      for (const key of screen.keys)
        await web.pressAndShow(page, key);
      const rgba = await web.readCanvas(page);
      let mask = web.inkMaskOfRgba(rgba);
      if (screen.region)
        mask = web.maskInside(mask, screen.region);
      const expected = expectedMask(screen.keys, screen.region);
      assert.ok(expected.includes("#"), "the recorder's frame has no ink");
      assert.ok(mask === expected, web.maskDifference(mask, expected));
      if (screen.keys.length === 1 && screen.keys[0] === "F1")
        writeFileSync(join(web.OUTPUT_DIR, "help.png"), await page.screenshot());
      assert.deepEqual(page.problems, []);
      await page.context().close();
    })));
});

test("F3 starts the sweep: a solid bar from x = 40 on rows 180 to 203 that grows",
  ONE_MINUTE, async () => {
  const page = await site.open();
  await web.pressAndShow(page, "F3");
  const barLength = async () => {
    const mask = web.inkMaskOfRgba(await web.readCanvas(page));
    const row = mask.slice(180 * 320, 181 * 320);
    const length = row.slice(40).indexOf(".") < 0 ? 280 : row.slice(40).indexOf(".");
    for (let y = 180; y < 204; ++y)
      assert.equal(mask.slice(y * 320 + 40, y * 320 + 40 + length), "#".repeat(length),
        `row ${y} of the bar`);
    return length;
  };
  const first = await barLength();
  await web.waitForPresents(page, 20, await web.presents(page));
  const later = await barLength();
  assert.ok(first >= 1 && later > first, `bar ${first} then ${later} pixels long`);
  writeFileSync(join(web.OUTPUT_DIR, "sweep.png"), await page.screenshot());
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

// Hidden pages get no animation frames; here the page is told it is hidden while frames go on,
// so that a clock that kept running would show in the bar at once.
test("the clock stands still while the page is hidden and does not jump on return",
  ONE_MINUTE, async () => {
  const page = await site.open();
  // VHF-LOW sweeps fastest: a pixel every 64 ms.
  await web.pressAndShow(page, "F2");
  await web.pressAndShow(page, "F3");
  const barLength = async () => {
    const mask = web.inkMaskOfRgba(await web.readCanvas(page));
    return mask.slice(180 * 320 + 40, 181 * 320).indexOf(".");
  };
  // Each returns the page's time at the change.
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => value });
    document.dispatchEvent(new Event("visibilitychange"));
    return performance.now();
  }, hidden);
  const hiddenAt = await setHidden(true);
  await web.waitForPresents(page, 2, await web.presents(page));
  const atHiding = await barLength();
  await web.waitForPresents(page, 60, await web.presents(page));
  await page.waitForFunction((t) => performance.now() - t >= 1500, hiddenAt);
  const whileHidden = await barLength();
  const shownAt = await setHidden(false);
  await web.waitForPresents(page, 3, await web.presents(page));
  const afterReturn = await barLength();
  const sinceShown = (await page.evaluate(() => performance.now())) - shownAt;
  assert.equal(whileHidden, atHiding, "the bar grew while the page was hidden");
  // What the time since the return allows, a pixel every 64 ms; a clock that counted the
  // hidden time would add at least 1500 / 64 pixels more.
  const allowed = Math.ceil(sinceShown / 64) + 1;
  assert.ok(afterReturn - whileHidden <= allowed, `the bar jumped from ${whileHidden} to ` +
    `${afterReturn} pixels in the ${sinceShown.toFixed(0)} ms after the return`);
  await web.waitForPresents(page, 30, await web.presents(page));
  assert.ok(await barLength() > afterReturn, "the bar stopped growing after the return");
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("a held F2 repeats: each repeat steps the band once more", ONE_MINUTE, async () => {
  const page = await site.open();
  await page.evaluate(() => {
    window.seenRepeats = [];
    window.addEventListener("keydown", (e) => window.seenRepeats.push(e.repeat));
  });
  const before = await web.presents(page);
  await page.keyboard.down("F2");
  await web.waitForPresents(page, 2, before);
  await page.keyboard.down("F2");
  await page.keyboard.up("F2");
  await web.waitForPresents(page, 5, before);
  assert.deepEqual(await page.evaluate(() => window.seenRepeats), [false, true]);
  const mask = web.inkMaskOfRgba(await web.readCanvas(page));
  const expected = expectedMask(["F2", "F2"]);
  assert.ok(mask === expected, web.maskDifference(mask, expected));
  await page.context().close();
});

test("F1 to F5 lose their browser action; F10, F12, letters and Alt-chords keep it",
  ONE_MINUTE, async () => {
    const page = await site.open();
    await page.evaluate(() => {
      window.seenKeys = {};
      window.addEventListener("keydown", (e) => {
        if (!e.code.startsWith("Alt"))
          window.seenKeys[(e.altKey ? "Alt+" : "") + e.code] = e.defaultPrevented;
      });
    });
    // The browser's keys first: they must leave the program's screen as it started (Alt+F2
    // switches no band).
    for (const key of ["F10", "F12", "KeyA", "Digit1", "Alt+F2"])
      await page.keyboard.press(key);
    await web.waitForPresents(page, 8, await web.presents(page));
    const mask = web.inkMaskOfRgba(await web.readCanvas(page));
    const expected = expectedMask([]);
    assert.ok(mask === expected, web.maskDifference(mask, expected));
    for (const key of ["F1", "F2", "F3", "F4", "F5"])
      await page.keyboard.press(key);
    await page.waitForFunction(() => "F5" in window.seenKeys);
    assert.deepEqual(await page.evaluate(() => window.seenKeys), {
      F1: true, F2: true, F3: true, F4: true, F5: true,
      F10: false, F12: false, KeyA: false, Digit1: false, "Alt+F2": false,
    });
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

test("Escape ends the program with code 0 and the end line; a key starts it again",
  ONE_MINUTE, async () => {
  const page = await site.open();
  assert.equal(await page.evaluate(() => window.tvstaticExitCode), undefined);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.tvstaticExitCode !== undefined);
  assert.equal(await page.evaluate(() => window.tvstaticExitCode), 0);
  assert.equal(await page.textContent("#end"),
    "tvstatic has ended (exit code 0). Press a key or click to start again.");
  assert.equal(await page.isVisible("#end"), true);
  assert.equal(await page.isVisible("#screen"), false);
  // No more presents once it has ended.
  const ended = await web.presents(page);
  await web.waitForAnimationFrames(page, 3);
  assert.equal(await web.presents(page), ended);
  writeFileSync(join(web.OUTPUT_DIR, "ended.png"), await page.screenshot());

  await Promise.all([page.waitForEvent("load"), page.keyboard.press("KeyA")]);
  await web.waitForPresents(page, 3);
  assert.equal(await page.evaluate(() => window.tvstaticExitCode), undefined);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("work per pass and the size of the program", ONE_MINUTE, async () => {
  const page = await site.open();
  // Over many passes: the clock counts in steps (0.1 ms here, 1 ms in some browsers), so the
  // mean says more than the median of a few.
  const passes = 1000;
  // Polled by a timer, not in every animation frame, so that the wait's own check does not run
  // inside the passes it measures (it added about 0.05 ms to each).
  await page.waitForFunction((n) => window.tvstaticPresents >= n, passes + 10, { polling: 250 });
  // The first passes include the page's start; the ring holds the latest 1024.
  const samples = await page.evaluate((n) => {
    const count = Math.min(window.tvstaticPresents, window.tvstaticWorkMs.length);
    return Array.from(window.tvstaticWorkMs.slice(count - n, count));
  }, passes);
  samples.sort((a, b) => a - b);
  const median = samples[Math.floor(samples.length / 2)];
  const mean = samples.reduce((sum, ms) => sum + ms, 0) / samples.length;
  const wasm = readFileSync(join(web.SITE, "tvstatic.wasm"));
  const js = statSync(join(web.SITE, "tvstatic.js")).size;
  console.log(`work per pass: mean ${mean.toFixed(3)} ms, median ${median.toFixed(2)} ms, ` +
    `90th percentile ${samples[Math.floor(samples.length * 0.9)].toFixed(2)} ms over ${passes} ` +
    "passes (performance.now() counts in steps of 0.1 ms)");
  console.log(`tvstatic.wasm ${wasm.length} bytes, ${gzipSync(wasm, { level: 9 }).length} ` +
    `gzipped; tvstatic.js ${js} bytes`);
  assert.ok(samples.every((ms) => ms >= 0));
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

// The README's warning, as one line of plain text.
function readmeWarning() {
  const readme = readFileSync(join(web.SOURCE_DIR, "README.md"), "utf8");
  const quote = /^> \*\*Photosensitivity warning:\*\*[^]*?\n(?!>)/m.exec(readme)[0];
  return quote.replace(/^> /gm, "").replace(/\*\*/g, "").replace(/\s+/g, " ").trim();
}

// How the card is dismissed, and with a touch screen or not; F1 shows that the key which
// starts the program is not one of its commands.
const STARTS = [
  { name: "a key", start: (page) => page.keyboard.press("F1") },
  // At a point rather than on the element: the card is gone before the tap's checks are done.
  { name: "a tap", context: { hasTouch: true }, start: (page) => page.touchscreen.tap(400, 300) },
];

test("with reduced motion asked for, the warning card holds the program until a key or tap",
  ONE_MINUTE, async (t) => {
    await Promise.all(STARTS.map((start) =>
      t.test(`started by ${start.name}`, async () => {
        const page = await site.open({ frames: 0,
          context: { reducedMotion: "reduce", ...start.context } });
        await page.waitForSelector("#card:not([hidden])");
        await web.waitForAnimationFrames(page, 10);
        assert.equal(await web.presents(page), 0, "frames were shown behind the card");
        assert.equal(await page.isVisible("#screen"), false);
        assert.equal(await page.isVisible("#keys"), false);
        const text = (await page.innerText("#card")).replace(/\s+/g, " ").trim();
        assert.equal(text, `${readmeWarning()} Press a key or tap to start.`);
        if (!start.context)
          writeFileSync(join(web.OUTPUT_DIR, "card.png"), await page.screenshot());
        await start.start(page);
        await web.waitForPresents(page, 3);
        assert.equal(await page.isVisible("#card"), false);
        await web.assertInk(page, []);
        await web.pressAndShow(page, "F1");
        await web.assertInk(page, ["F1"]);
        assert.deepEqual(page.problems, []);
        await page.context().close();
      })));
  });

test("without reduced motion the program starts at once, with no card", ONE_MINUTE, async () => {
  const page = await site.open(
    { frames: 1, context: { reducedMotion: "no-preference" } });
  assert.equal(await page.isVisible("#card"), false);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});
