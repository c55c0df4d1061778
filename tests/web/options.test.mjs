// The page's options and what it does where it cannot run as usual, in Debian's Chromium:
// ?seed=N shows the recorder's frames for that seed word for word, ?hint=0 shows no text, other
// queries and bad values are ignored; the build without SIMD where SIMD is refused; the line
// that says why the program cannot run; the standalone file opened from disk; and the page for
// a screen reader and a keyboard.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import * as web from "./support.mjs";

const ONE_MINUTE = { timeout: 60_000 };
const FRAMES = 6;

const site = web.useSite();
let lonely;

before(() => {
  // The standalone file in a folder that holds nothing else.
  lonely = mkdtempSync(join(tmpdir(), "tvstatic-standalone-"));
  copyFileSync(join(web.SITE, "tvstatic-standalone.html"),
    join(lonely, "tvstatic-standalone.html"));
});
after(() => rmSync(lonely, { recursive: true, force: true }));

// The calendar the page reads when no seed is given: 2 March 2026 plus half a second.
const CLOCK_MS = 1_772_409_600_500;

// Before the page's own scripts: the first frames it puts into the canvas are kept, the calendar
// is fixed, and `refuseSimd` makes the engine refuse wasm SIMD as one without it does.
async function openRecording(url, { refuseSimd = false, context: options = {} } = {}) {
  const context = await site.browser.newContext({ viewport: { width: 800, height: 600 },
    ...options });
  await context.addInitScript(([clock, refuse]) => {
    Date.now = () => clock;
    if (refuse) {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => {
        const view = new Uint8Array(bytes.buffer ?? bytes);
        // 0xfd: the prefix of every SIMD instruction.
        return !view.includes(0xfd) && validate(bytes);
      };
    }
  }, [CLOCK_MS, refuseSimd]);
  await context.addInitScript(web.keepFirstFrames, FRAMES);
  const page = web.collectConsole(await context.newPage());
  await page.goto(url);
  await page.waitForFunction((n) => window.shownFrames.length >= n, FRAMES);
  return page;
}

// What the query gives: the seed the frames must be the recorder's for (the calendar's when the
// query sets none), and the console line a bad value brings.
const CLOCK_SEED = Math.floor(CLOCK_MS / 1000);
const QUERIES = [
  { query: "", seed: CLOCK_SEED },
  { query: "?seed=12345", seed: 12345 },
  { query: "?seed=0", seed: 0 },
  { query: "?seed=4294967295", seed: 4294967295 },
  { query: "?colour=red&seed=77&hint=1", seed: 77 },
  { query: "?seed=4294967296", seed: CLOCK_SEED, line: /seed=4294967296 ignored/ },
  { query: "?seed=-1", seed: CLOCK_SEED, line: /seed=-1 ignored/ },
  { query: "?seed=0x10", seed: CLOCK_SEED, line: /seed=0x10 ignored/ },
  { query: "?seed=12.5", seed: CLOCK_SEED, line: /seed=12.5 ignored/ },
  { query: "?seed=", seed: CLOCK_SEED, line: /seed= ignored/ },
  { query: "?hint=no", seed: CLOCK_SEED, line: /hint=no ignored/ },
];

test("the frames are the recorder's for the seed the query gives, or the calendar's",
  ONE_MINUTE, async (t) => {
    await Promise.all(QUERIES.map((q) => t.test(q.query || "no query", async () => {
      const page = await openRecording(site.server.url + q.query);
      await web.assertRecordersFrames(page, FRAMES, q.seed);
      const lines = page.messages.filter((m) => m.startsWith("tvstatic: "));
      assert.equal(lines.length, q.line ? 1 : 0, JSON.stringify(lines));
      if (q.line)
        assert.match(lines[0], q.line);
      assert.deepEqual(page.problems, []);
      await page.context().close();
    })));
  });

test("where wasm SIMD is refused the page runs the build without it, frame for frame",
  ONE_MINUTE, async () => {
    const page = await openRecording(`${site.server.url}?seed=99`, { refuseSimd: true });
    assert.equal(await page.evaluate(() => window.tvstaticBuild), "plain");
    await web.assertRecordersFrames(page, FRAMES, 99);
    await web.pressAndShow(page, "F1");
    await web.assertInk(page, ["F1"]);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

// What visible text the page holds while the program runs.
function visibleText(page) {
  return page.evaluate(() => document.body.innerText.trim());
}

test("?hint=0 shows no text while the program runs, with a touch screen too", ONE_MINUTE,
  async (t) => {
    for (const touch of [false, true]) {
      await t.test(touch ? "touch" : "mouse", async () => {
        const context = touch ? { hasTouch: true, isMobile: true } : {};
        const page = await site.open({ query: "?hint=0", context });
        const shown = await site.open({ context });
        assert.equal(await visibleText(page), "");
        assert.equal(await page.isVisible("#keys"), false);
        // Without the option the same page shows the hint (and the keys on a touch screen).
        assert.match(await visibleText(shown), /for full screen/);
        assert.equal(await shown.isVisible("#keys"), touch);
        await page.context().close();
        await shown.context().close();
      });
    }
  });

test("the hint fades out of the accessibility tree, tells a Mac of fn, and without the " +
  "Fullscreen API promises none",
  ONE_MINUTE, async (t) => {
    await t.test("faded", async () => {
      const page = await site.open();
      assert.equal(await page.isVisible("#hint"), true);
      await page.waitForSelector("#hint", { state: "hidden", timeout: 10_000 });
      assert.equal(await page.evaluate(() => document.getElementById("hint").hidden), true);
      await page.context().close();
    });
    await t.test("on a Mac: hold fn", async () => {
      const context = await site.browser.newContext();
      await context.addInitScript(() => Object.defineProperty(Navigator.prototype, "platform",
        { get: () => "MacIntel" }));
      const page = await context.newPage();
      await page.goto(site.server.url);
      await web.waitForPresents(page, 3);
      assert.equal(await page.textContent("#hint"),
        "Click the picture for full screen. On a Mac, hold fn with F1 to F5.");
      await context.close();
    });
    await t.test("no Fullscreen API", async () => {
      const context = await site.browser.newContext();
      await context.addInitScript(() => { delete Element.prototype.requestFullscreen; });
      const page = await context.newPage();
      await page.goto(site.server.url);
      await web.waitForPresents(page, 3);
      assert.equal(await visibleText(page), "");
      await page.click("#screen");
      await web.waitForPresents(page, 3, await web.presents(page));
      assert.equal(await page.evaluate(() => window.tvstaticExitCode), undefined);
      await context.close();
    });
  });

// What keeps the program from starting, and the words the page then shows.
const FAILURES = [
  {
    name: "the wasm missing",
    route: "**/tvstatic.wasm",
    line: /^tvstatic cannot run here: the program did not start \(.+\)\.$/,
  },
  {
    name: "the script missing",
    route: "**/tvstatic.js",
    line: /^tvstatic cannot run here: the program, tvstatic\.js, did not load/,
  },
  {
    name: "no WebAssembly",
    init: () => { delete window.WebAssembly; },
    line: /^tvstatic cannot run here: this browser does not run WebAssembly/,
  },
  {
    name: "a policy that forbids compiling wasm",
    policy: "script-src 'self'",
    line: /^tvstatic cannot run here: the program did not start \(.+\)\.$/,
  },
];

test("where the program cannot start the page says why, in its own colours", ONE_MINUTE,
  async (t) => {
    await Promise.all(FAILURES.map((failure) => t.test(failure.name, async () => {
      const context = await site.browser.newContext();
      if (failure.init)
        await context.addInitScript(failure.init);
      if (failure.route)
        await context.route(failure.route, (route) => route.abort());
      if (failure.policy)
        await context.route(site.server.url, async (route) => {
          const response = await route.fetch();
          const body = (await response.text()).replace(/<meta http-equiv="Content-Security-[^>]*>/,
            `<meta http-equiv="Content-Security-Policy" content="${failure.policy}">`);
          await route.fulfill({ response, body });
        });
      const page = await context.newPage();
      await page.goto(site.server.url);
      await page.waitForSelector("#failed:not([hidden])");
      assert.match(await page.textContent("#failed"), failure.line);
      assert.equal(await page.isVisible("#screen"), false);
      assert.equal(await page.isVisible("#hint"), false);
      assert.equal(await page.$eval("#failed", (p) => getComputedStyle(p).color),
        "rgb(153, 204, 153)");
      writeFileSync(join(web.OUTPUT_DIR, `failed-${failure.name.replace(/ /g, "-")}.png`),
        await page.screenshot());
      await context.close();
    })));
  });

test("with JavaScript off the page says it needs it", ONE_MINUTE, async () => {
  const context = await site.browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(site.server.url);
  assert.equal(await page.innerText("body"),
    "tvstatic cannot run here: it needs JavaScript, which this browser has turned off.");
  await context.close();
});

test("the standalone file runs from a folder of its own, with and without SIMD, no worker",
  ONE_MINUTE, async (t) => {
    assert.deepEqual(readdirSync(lonely), ["tvstatic-standalone.html"]);
    const url = `${pathToFileURL(join(lonely, "tvstatic-standalone.html"))}?seed=5`;
    for (const refuseSimd of [false, true]) {
      await t.test(refuseSimd ? "without SIMD" : "with SIMD", async () => {
        const page = await openRecording(url, { refuseSimd });
        assert.deepEqual(await page.evaluate(() => [window.tvstaticBuild,
          window.tvstaticStandalone]), [refuseSimd ? "plain" : "simd128", true]);
        await web.assertRecordersFrames(page, FRAMES, 5);
        await web.pressAndShow(page, "F1");
        await web.assertInk(page, ["F1"]);
        assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null),
          null);
        // Its policy names its inline scripts by their hashes: none is let in wholesale.
        const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]',
          (meta) => meta.content);
        assert.match(policy,
          /script-src 'sha256-[^']+' 'sha256-[^']+' 'sha256-[^']+' 'wasm-unsafe-eval'/);
        assert.doesNotMatch(policy, /unsafe-inline/);
        assert.deepEqual(page.problems, []);
        await page.context().close();
      });
    }
  });

test("a screen reader gets a named picture and the end as a status", ONE_MINUTE, async () => {
  const page = await site.open();
  const canvas = await page.$eval("#screen", (c) => [c.getAttribute("role"),
    c.getAttribute("aria-label")]);
  assert.equal(canvas[0], "img");
  for (const word of ["static", "F1", "F2", "F3", "F4", "F5", "Escape"])
    assert.ok(canvas[1].includes(word), `the label names ${word}: ${canvas[1]}`);
  await page.keyboard.press("Escape");
  await page.waitForSelector("#end:not([hidden])");
  assert.equal(await page.getAttribute("#end", "role"), "status");
  await page.context().close();
});

// Ways to press a touch key without a pointer: each gives one key-down and its effect.
const ACTIVATIONS = [
  { name: "Enter", activate: (page) => page.keyboard.press("Enter") },
  { name: "Space", activate: (page) => page.keyboard.press("Space") },
  { name: "an assistive click", activate: (page, code) =>
    page.$eval(`#keys button[data-code="${code}"]`, (b) => b.click()) },
];

test("the touch keys act on the keyboard and on an assistive click, once each",
  ONE_MINUTE, async (t) => {
    await Promise.all(ACTIVATIONS.map((activation) => t.test(activation.name, async () => {
      const page = await site.open({ deviceScaleFactor: 3, viewport: { width: 390, height: 844 },
        context: { hasTouch: true, isMobile: true } });
      await page.waitForSelector("#keys:not([hidden])");
      await page.evaluate(() => {
        window.seenKeys = [];
        window.addEventListener("keydown", (e) => {
          if (e.code.startsWith("F"))
            window.seenKeys.push(e.code);
        });
      });
      await page.focus('#keys button[data-code="F1"]');
      await web.pressAndShow(page, "F1", () => activation.activate(page, "F1"));
      assert.deepEqual(await page.evaluate(() => window.seenKeys), ["F1"]);
      await web.assertInk(page, ["F1"]);
      assert.deepEqual(page.problems, []);
      await page.context().close();
    })));
  });

test("the strip does not fade while one of its keys has focus", ONE_MINUTE, async () => {
  const page = await site.open({ deviceScaleFactor: 3, viewport: { width: 390, height: 844 },
    context: { hasTouch: true, isMobile: true } });
  await page.waitForSelector("#keys:not([hidden])");
  await page.focus('#keys button[data-code="F2"]');
  // Past the strip's five seconds without a touch.
  await page.waitForTimeout(6000);
  assert.equal(await page.$eval("#keys", (k) => k.classList.contains("faded")), false);
  await page.evaluate(() => document.activeElement.blur());
  await page.waitForSelector("#keys.faded", { timeout: 10_000 });
  await page.context().close();
});

test("nothing on the page shifts as it starts", ONE_MINUTE, async () => {
  const context = await site.browser.newContext({ viewport: { width: 1366, height: 768 } });
  await context.addInitScript(() => {
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        window.layoutShift += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
  });
  const page = await context.newPage();
  await page.goto(site.server.url);
  await web.waitForPresents(page, 30);
  assert.equal(await page.evaluate(() => window.layoutShift), 0);
  await context.close();
});
