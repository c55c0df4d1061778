// The page as an installed app: its manifest and icons, opening with the server gone after one
// visit, a new build replacing the cache, and the page without a service worker.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as web from "./support.mjs";

// A hung page fails its own test, by name, long before ctest ends the whole run.
const ONE_MINUTE = { timeout: 60_000 };

let browser;
let copies;
const servers = [];

before(async () => {
  browser = await web.launchBrowser();
  copies = mkdtempSync(join(tmpdir(), "tvstatic-site-"));
});

after(async () => {
  await browser?.close();
  for (const server of servers)
    server.stop();
  rmSync(copies, { recursive: true, force: true });
});

// A copy of the built site, served on a port of its own (an origin of its own, so its worker
// and caches are its own too).
let copyCount = 0;
async function serveCopy() {
  const dir = join(copies, String(++copyCount));
  cpSync(web.SITE, dir, { recursive: true });
  const server = await web.serve(dir);
  servers.push(server);
  return { dir, server };
}

// Rebuilds the worker of a changed copy as the build does: a new list, a new cache name.
function rebuildWorker(dir) {
  execFileSync("cmake", [`-DSITE_DIR=${dir}`,
    `-DTEMPLATE=${join(web.SOURCE_DIR, "src/platform/web/sw.js.in")}`,
    "-P", join(web.SOURCE_DIR, "src/platform/web/service_worker.cmake")]);
  return /const CACHE = "([^"]+)"/.exec(readFileSync(join(dir, "sw.js"), "utf8"))[1];
}

// Resolves once the worker is active and one cache (named `name`, when given) holds the page's
// files; returns the caches' names and the cached copy of index.html.
async function workerReady(page, name) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  return page.evaluate(async (expected) => {
    for (;;) {
      const names = await caches.keys();
      if (names.length === 1 && (expected === undefined || names[0] === expected)) {
        const cache = await caches.open(names[0]);
        const index = await cache.match("index.html");
        const wasm = await cache.match("tvstatic.wasm");
        if (index && wasm)
          return { names, index: await index.text() };
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }, name);
}

// Server gone and the browser offline: what it shows comes from the worker's cache alone.
async function reloadOffline(page, server) {
  server.stop();
  await page.context().setOffline(true);
  await page.reload();
  await web.waitForPresents(page, 3);
  await web.assertInk(page, []);
}

test("the manifest names the app, full screen on black, with icons of the sizes it says",
  ONE_MINUTE, async () => {
  const { server } = await serveCopy();
  const page = await web.openProgram(browser, server.url);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector("link[rel=manifest]");
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.name, "tvstatic");
  assert.equal(manifest.id, "./");
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.background_color, "#000000");
  const pngs = manifest.icons.filter((icon) => icon.type === "image/png");
  assert.deepEqual(pngs.map((icon) => [icon.sizes, icon.purpose ?? "any"]), [["48x48", "any"],
    ["64x64", "any"], ["128x128", "any"], ["256x256", "any"], ["512x512", "maskable"]]);
  for (const icon of pngs) {
    const image = web.decodePng(readFileSync(join(web.SITE, icon.src)));
    assert.equal(`${image.width}x${image.height}`, icon.sizes, icon.src);
  }
  // A maskable icon may be cut to a circle of four fifths of its width: the label's green must
  // all be inside it.
  const maskable = web.decodePng(readFileSync(join(web.SITE, pngs.at(-1).src)));
  const centre = maskable.width / 2;
  let green = 0;
  for (let y = 0; y < maskable.height; ++y)
    for (let x = 0; x < maskable.width; ++x) {
      const i = (y * maskable.width + x) * 4;
      if (maskable.rgba[i] === 0 && maskable.rgba[i + 1] === 255 && maskable.rgba[i + 2] === 0) {
        ++green;
        assert.ok(Math.hypot(x + 0.5 - centre, y + 0.5 - centre) <= 0.4 * maskable.width,
          `green at (${x}, ${y}) outside the safe circle`);
      }
    }
  assert.ok(green > 0, "the maskable icon shows no label");
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("after one visit the page opens with the server gone and the browser offline",
  ONE_MINUTE, async () => {
  const { server } = await serveCopy();
  const page = await web.openProgram(browser, server.url);
  const cached = await workerReady(page);
  assert.match(cached.names[0], /^tvstatic-[0-9a-f]{16}$/);
  await reloadOffline(page, server);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("a new build replaces the old cache on its next load, and opens offline",
  ONE_MINUTE, async () => {
  const { dir, server } = await serveCopy();
  const page = await web.openProgram(browser, server.url);
  const first = await workerReady(page);

  const index = join(dir, "index.html");
  writeFileSync(index, readFileSync(index, "utf8").replace("<head>",
    "<head>\n<meta name=\"build\" content=\"changed\">"));
  const name = rebuildWorker(dir);
  assert.notEqual(name, first.names[0]);
  // http.server's Last-Modified has whole seconds: a change within the second of the copy
  // would be answered 304 to the browser's check, and the old worker kept.
  const later = new Date(Date.now() + 5000);
  for (const file of [index, join(dir, "sw.js")])
    utimesSync(file, later, later);
  await page.reload();
  await web.waitForPresents(page, 3);
  const second = await workerReady(page, name);
  assert.deepEqual(second.names, [name]);
  assert.match(second.index, /content="changed"/);

  await reloadOffline(page, server);
  assert.equal(await page.$eval("meta[name=build]", (meta) => meta.content), "changed");
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test("without a service worker the page runs as before", ONE_MINUTE, async () => {
  const { server } = await serveCopy();
  const page = await web.openProgram(browser, server.url,
    { context: { serviceWorkers: "block" } });
  await web.pressAndShow(page, "F1");
  await web.assertInk(page, ["F1"]);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});
