// The page in Firefox ESR and in WebKitGTK (Safari's engine): exact greys and ink against the
// recorder's frames, F1 to F5 kept from the browser, Escape and the end line, a key starting it
// again, the whole-multiple layout, opening offline after one visit and the work of a pass; and
// WebKit without its JIT, where wasm SIMD is refused, running the build without SIMD exactly.
// One browser and one tab an engine, taken from check to check: WebKit composites on the
// processor here, so its animated phases are kept short.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync }
  from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import * as web from "./support.mjs";
import { FIREFOX, MINIBROWSER, WEBKIT_DRIVER, launchFirefox, launchWebKit }
  from "./engines.mjs";

const TWO_MINUTES = { timeout: 120_000 };

async function openAt(tab, url, frames = 3) {
  await tab.goto(url);
  await tab.waitFor((n) => window.tvstaticPresents >= n, frames, `${frames} presents`);
}

async function presentsFrom(tab, count) {
  const from = await tab.evaluate(() => window.tvstaticPresents);
  await tab.waitFor(([s, n]) => window.tvstaticPresents >= s + n, [from, count],
    `${count} more presents`);
}

async function assertInkOf(tab, keys, region) {
  let mask = web.inkMaskOfRgba(await web.readCanvas(tab));
  if (region)
    mask = web.maskInside(mask, region);
  const expected = web.expectedInk(keys, region);
  assert.ok(mask === expected, web.maskDifference(mask, expected));
}

// Where scripts/deps.sh has not installed an engine, its cases are skipped with the reason.
function missing(...files) {
  const absent = files.filter((file) => !existsSync(file));
  return absent.length > 0 ? `not installed: ${absent.join(", ")}` : false;
}

// What an engine's windows can be given: `ratios`, the pixel ratios, and `narrowest`, the
// least width, with the reason for what it cannot.
const ENGINES = [
  {
    launch: launchFirefox, ratios: [1, 2], narrowest: 0, missing: missing(FIREFOX),
    touch: true, initScripts: true,
  },
  {
    launch: launchWebKit, ratios: [1], narrowest: 400,
    missing: missing(WEBKIT_DRIVER, MINIBROWSER),
    noRatio: "WebKitGTK takes its pixel ratio from the display, one for the whole browser",
    tooNarrow: "MiniBrowser's window does not shrink to a viewport that narrow",
    touch: false,
    noInitScripts: "plain WebDriver runs no script before the page's own, where the first " +
      "frames would be kept",
    noTouch: "WebKitGTK's WebDriver sends a touch action as mouse events, and (pointer: coarse) " +
      "stays false: no touch to test with",
  },
];

// Windows whose device pixels are rows of the table of fits: below one multiple, a whole
// multiple with odd offsets, the bar below, and at ratio 2.
const WINDOWS = [
  { width: 300, height: 200, ratio: 1 },
  { width: 1366, height: 768, ratio: 1 },
  { width: 639, height: 479, ratio: 1 },
  { width: 960, height: 540, ratio: 2 },
];

for (const engine of ENGINES) {
  const name = engine.launch === launchFirefox ? "Firefox" : "WebKit";
  describe(name, { skip: engine.missing }, () => {
    let browser;
    let tab;
    let server;
    let copies;
    before(async () => {
      server = await web.serve(web.SITE);
      browser = await engine.launch();
      tab = await browser.newTab();
      copies = mkdtempSync(join(tmpdir(), "tvstatic-engine-"));
    });
    after(async () => {
      await tab?.close().catch(() => {});
      await browser?.close();
      server?.stop();
      rmSync(copies, { recursive: true, force: true });
    });

    test("every pixel is the ink or a grey, and the ink is the recorder's, F1 included",
      TWO_MINUTES, async () => {
        await openAt(tab, server.url);
        assert.equal(await tab.evaluate(() => window.tvstaticBuild), "simd128");
        web.assertGreysAndInk(await web.readCanvas(tab));
        await assertInkOf(tab, []);
        await tab.press("F1");
        await presentsFrom(tab, 3);
        await assertInkOf(tab, ["F1"]);
      });

    test("?seed=N: the first frames are the recorder's for N, byte for byte",
      { ...TWO_MINUTES, skip: engine.initScripts ? false : engine.noInitScripts }, async () => {
        const frames = 6;
        const old = tab;
        tab = await browser.newTab();
        await old.close();
        await tab.addInitScript(web.keepFirstFrames, frames);
        await tab.goto(`${server.url}?seed=2024`);
        await tab.waitFor((n) => window.shownFrames?.length >= n, frames, `${frames} frames`);
        await web.assertRecordersFrames(tab, frames, 2024);
        // A fresh tab for what follows, without the kept frames.
        const kept = tab;
        tab = await browser.newTab();
        await kept.close();
      });

    test("F1 to F5 lose the browser's action and do what they do; F10 and letters keep it",
      TWO_MINUTES, async () => {
        await openAt(tab, server.url);
        await tab.evaluate(() => {
          window.notReloaded = true;
          window.seenKeys = {};
          window.addEventListener("keydown",
            (e) => { window.seenKeys[e.code] = e.defaultPrevented; });
        });
        // One key a pass, as the recorder presses them.
        for (const key of ["F10", "KeyA", "F2", "F4", "F5", "F3", "F3", "F1"]) {
          await tab.press(key);
          await presentsFrom(tab, 2);
        }
        await tab.waitFor(() => "F1" in window.seenKeys, null, "F1 to reach the page");
        assert.deepEqual(await tab.evaluate(() => window.seenKeys),
          { F10: false, KeyA: false, F1: true, F2: true, F3: true, F4: true, F5: true });
        // F5 did not reload the page, and the last key, F1, shows the help.
        assert.equal(await tab.evaluate(() => window.notReloaded), true);
        await presentsFrom(tab, 3);
        await assertInkOf(tab, ["F2", "F4", "F5", "F3", "F3", "F1"]);
      });

    test("Escape ends the program with code 0 and the end line; a key starts it again",
      TWO_MINUTES, async () => {
        await openAt(tab, server.url);
        await tab.press("Escape");
        await tab.waitFor(() => window.tvstaticExitCode !== undefined, null, "the end");
        assert.equal(await tab.evaluate(() => window.tvstaticExitCode), 0);
        assert.deepEqual(await tab.evaluate(() => {
          const end = document.getElementById("end");
          return [end.textContent, end.hidden, end.getAttribute("role"),
            document.getElementById("screen").hidden];
        }), ["tvstatic has ended (exit code 0). Press a key or click to start again.", false,
          "status", true]);
        await tab.evaluate(() => { window.beforeRestart = true; });
        await tab.press("KeyA");
        await tab.waitFor(() => window.beforeRestart === undefined &&
          window.tvstaticPresents >= 3, null, "the program to start again");
        assert.equal(await tab.evaluate(() => window.tvstaticExitCode ?? null), null);
      });

    test("the picture is the table's whole multiple, centred, crisp on black",
      TWO_MINUTES, async (t) => {
        for (const window of WINDOWS) {
          const skip = !engine.ratios.includes(window.ratio) ? engine.noRatio
            : window.width < engine.narrowest ? engine.tooNarrow : false;
          await t.test(`${window.width} x ${window.height} at ${window.ratio}`, { skip },
            async () => {
            if (name === "Firefox") {
              const old = tab;
              tab = await browser.newTab(window);
              await old.close();
            } else {
              await tab.size(window.width, window.height);
            }
            await openAt(tab, `${server.url}?hint=0`);
            const area = { w: window.width * window.ratio, h: window.height * window.ratio };
            const box = web.fitOfArea(area.w, area.h);
            const shown = await tab.evaluate(() =>
              document.getElementById("screen").getBoundingClientRect().toJSON());
            assert.deepEqual([shown.x, shown.y, shown.width, shown.height]
              .map((v) => Math.round(v * window.ratio)), [box.x, box.y, box.w, box.h]);
            const shot = await tab.screenshot();
            writeFileSync(join(web.OUTPUT_DIR,
              `${name}-${window.width}x${window.height}@${window.ratio}.png`), shot);
            const image = web.decodePng(shot);
            assert.deepEqual([image.width, image.height], [area.w, area.h]);
            const scale = Math.floor(box.w / web.FRAME_WIDTH);
            web.assertPictureOnBlack(image, box, scale);
          });
        }
        if (name === "Firefox") {
          const old = tab;
          tab = await browser.newTab();
          await old.close();
        } else {
          await tab.size(800, 600);
        }
      });

    test("a first touch brings the touch keys, and a tap on one is that key",
      { ...TWO_MINUTES, skip: engine.touch ? false : engine.noTouch }, async () => {
        await openAt(tab, server.url);
        await tab.evaluate(() => {
          window.seenKeys = [];
          window.addEventListener("keydown", (e) => window.seenKeys.push(e.code));
        });
        await tab.tap(400, 300);
        await tab.waitFor(() => !document.getElementById("keys").hidden, null, "the strip");
        const key = await tab.evaluate(() => document.querySelector(
          '#keys button[data-code="F1"]').getBoundingClientRect().toJSON());
        await tab.tap(key.x + key.width / 2, key.y + key.height / 2);
        await presentsFrom(tab, 3);
        assert.deepEqual(await tab.evaluate(() => window.seenKeys), ["F1"]);
        await assertInkOf(tab, ["F1"]);
      });

    test("after one visit the page opens with the server gone", TWO_MINUTES, async () => {
      const dir = join(copies, "site");
      cpSync(web.SITE, dir, { recursive: true });
      const copy = await web.serve(dir);
      try {
        await openAt(tab, copy.url);
        await tab.waitFor(async () => {
          const names = await caches.keys();
          if (names.length !== 1)
            return false;
          const cache = await caches.open(names[0]);
          const registration = await navigator.serviceWorker.getRegistration();
          return Boolean(await cache.match("tvstatic.wasm")) && registration?.active !== null &&
            registration?.active !== undefined;
        }, null, "the worker to hold the site");
      } finally {
        copy.stop();
      }
      await tab.reload();
      await tab.waitFor(() => window.tvstaticPresents >= 3, null, "presents offline");
      await assertInkOf(tab, []);
    });

    test("the standalone file runs opened from a folder of its own", TWO_MINUTES, async () => {
      const dir = join(copies, "standalone");
      mkdirSync(dir);
      copyFileSync(join(web.SITE, "tvstatic-standalone.html"), join(dir, "tvstatic.html"));
      await openAt(tab, pathToFileURL(join(dir, "tvstatic.html")).href);
      assert.equal(await tab.evaluate(() => window.tvstaticStandalone), true);
      web.assertGreysAndInk(await web.readCanvas(tab));
      await assertInkOf(tab, []);
    });

    test("work per pass", TWO_MINUTES, async () => {
      await openAt(tab, server.url);
      // Short: a few seconds of animation.
      const passes = 240;
      await tab.waitFor((n) => window.tvstaticPresents >= n, passes + 10, `${passes} passes`,
        60_000);
      const samples = await tab.evaluate((n) => {
        const count = Math.min(window.tvstaticPresents, window.tvstaticWorkMs.length);
        return Array.from(window.tvstaticWorkMs.slice(count - n, count));
      }, passes);
      const mean = samples.reduce((sum, ms) => sum + ms, 0) / samples.length;
      console.log(`${name}: work per pass: mean ${mean.toFixed(3)} ms over ${passes} passes`);
      assert.ok(samples.every((ms) => ms >= 0));
    });
  });
}

// Keys typed through the X server reach the browser's own shortcuts as a user's do (keys sent
// through the protocol never do): what each browser then leaves to the page.
const ON_SCREEN = [
  {
    name: "Firefox", launch: () => launchFirefox({ onScreen: true }), missing: missing(FIREFOX),
    keys: ["F5", "F3", "F3", "F1"],
  },
  {
    name: "WebKit", launch: () => launchWebKit(), missing: missing(WEBKIT_DRIVER, MINIBROWSER),
    keys: ["F3", "F3", "F2", "F1"],
    // Noticed, and a limit of the test browser, not of the page: the page prevents F5 all the
    // same, as the protocol's keys show above.
    f5: "MiniBrowser reloads on F5 before the page is asked (its own accelerator)",
  },
];

for (const screen of ON_SCREEN) {
  describe(`${screen.name} on a screen, with keys typed as a user types them`,
    { skip: screen.missing }, () => {
      let browser;
      let tab;
      let server;
      before(async () => {
        server = await web.serve(web.SITE);
        browser = await screen.launch();
        tab = await browser.newTab();
      });
      after(async () => {
        await tab?.close().catch(() => {});
        await browser?.close();
        server?.stop();
      });

      test("the program's keys reach it and open nothing of the browser's", TWO_MINUTES,
        async () => {
          await openAt(tab, server.url);
          await tab.evaluate(() => {
            window.notReloaded = true;
            window.seenKeys = [];
            window.addEventListener("keydown", (e) => window.seenKeys.push(e.code));
          });
          // One key a pass, as the recorder presses them.
          for (const key of screen.keys) {
            tab.typeOnScreen([key]);
            await presentsFrom(tab, 2);
          }
          await tab.waitFor((n) => window.seenKeys?.length >= n, screen.keys.length,
            "the keys in the page");
          assert.deepEqual(await tab.evaluate(() => [window.notReloaded, window.seenKeys,
            document.hasFocus()]), [true, screen.keys, true]);
          await presentsFrom(tab, 3);
          await assertInkOf(tab, screen.keys);
        });

      if (screen.f5)
        test("F5 typed on the screen reloads nothing", { skip: screen.f5 }, () => {});
    });
}

describe("WebKit without its JIT (no wasm SIMD)",
  { skip: missing(WEBKIT_DRIVER, MINIBROWSER) }, () => {
  let browser;
  let tab;
  let server;
  before(async () => {
    server = await web.serve(web.SITE);
    browser = await launchWebKit({ environment: { JSC_useJIT: "false" } });
    tab = await browser.newTab();
  });
  after(async () => {
    await tab?.close().catch(() => {});
    await browser?.close();
    server?.stop();
  });

  test("the page runs the build without SIMD, every pixel exact", TWO_MINUTES, async () => {
    await tab.goto(`${server.url}?seed=7`);
    await tab.waitFor(() => window.tvstaticPresents >= 2 || Boolean(window.tvstaticFailure), null,
      "presents or a failure");
    assert.equal(await tab.evaluate(() => window.tvstaticFailure ?? null), null);
    assert.deepEqual(await tab.evaluate(() => [window.tvstaticBuild,
      typeof WebAssembly.validate === "function"]), ["plain", true]);
    web.assertGreysAndInk(await web.readCanvas(tab));
    await assertInkOf(tab, []);
    await tab.press("F1");
    await presentsFrom(tab, 3);
    await assertInkOf(tab, ["F1"]);
    // Without a JIT the wasm is interpreted: its cost, and how many presents a second that
    // leaves, over a short run.
    const run = await tab.evaluate(() => [window.tvstaticPresents, performance.now()]);
    await presentsFrom(tab, 60);
    const [presents, now, mean] = await tab.evaluate((n) => {
      const count = Math.min(window.tvstaticPresents, window.tvstaticWorkMs.length);
      const samples = Array.from(window.tvstaticWorkMs.slice(count - n, count));
      return [window.tvstaticPresents, performance.now(),
        samples.reduce((sum, ms) => sum + ms, 0) / n];
    }, 60);
    console.log(`WebKit without its JIT: work per pass: mean ${mean.toFixed(2)} ms over 60 ` +
      `passes; ${((presents - run[0]) * 1000 / (now - run[1])).toFixed(1)} presents a second`);
  });
});
