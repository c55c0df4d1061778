// What the browser tests share: a static server on 127.0.0.1, Debian's Chromium through
// playwright-core, frames read back from the canvas, masks of the green ink, the recorder's
// expected frames, the checks of the picture on a screenshot and a small PNG reader.
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { runInNewContext } from "node:vm";
import { after, before } from "node:test";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";

export const FRAME_WIDTH = 320;
export const FRAME_HEIGHT = 240;
// The green of all text and bars (5-6-5 0x07E0), bit-replicated.
export const INK = [0, 255, 0];

// The folders the tests serve and the recorder they compare with, from run_web.sh.
export const SITE = process.env.TVSTATIC_WEB_SITE;
export const FAULT_SITE = process.env.TVSTATIC_WEB_FAULT_SITE;
export const RECORDER = process.env.TVSTATIC_RECORD;
export const OUTPUT_DIR = process.env.TVSTATIC_WEB_OUTPUT ?? tmpdir();
export const SOURCE_DIR = process.env.TVSTATIC_SOURCE;

// Serves `dir` with Python's http.server on a free port (it prints the port it got first).
// stop() ends it by its pid, once.
export function serve(dir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
    "--directory", dir], { stdio: ["ignore", "pipe", "pipe"] });
  return new Promise((resolve, reject) => {
    let seen = "";
    const onData = (chunk) => {
      seen += chunk;
      const port = /port (\d+)/.exec(seen);
      if (port) {
        server.stdout.off("data", onData);
        server.stdout.resume();
        resolve({
          url: `http://127.0.0.1:${port[1]}/`,
          stop() {
            if (server.exitCode === null && server.signalCode === null)
              process.kill(server.pid, "SIGTERM");
          },
        });
      }
    };
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", onData);
    server.stderr.resume();
    server.on("exit", (code) => reject(new Error(`http.server for ${dir} ended with ${code}`)));
  });
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    // No network beyond the page: nothing of the browser's own reaches out.
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--no-first-run", "--disable-default-apps", "--disable-extensions"],
  });
}

// The built site served and one browser started for the tests of one file, from before its
// first test to after its last; `site.open(options)` opens the program there as openProgram
// does, with `options.query` after the address.
export function useSite(dir = SITE) {
  const site = {
    server: undefined,
    browser: undefined,
    open: (options) => openProgram(site.browser, site.server.url + (options?.query ?? ""),
      options),
  };
  before(async () => {
    site.server = await serve(dir);
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    site.server?.stop();
  });
  return site;
}

// A fresh page on `url` whose console lines are collected in page.messages, and its console
// errors and uncaught exceptions in page.problems; resolves once the program has shown `frames`
// frames. `context` adds options of the browser context (hasTouch, reducedMotion, ...).
export async function openProgram(browser, url, { viewport = { width: 800, height: 600 },
  deviceScaleFactor = 1, frames = 3, context: options = {} } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor, ...options });
  const page = collectConsole(await context.newPage());
  await page.goto(url);
  await waitForPresents(page, frames);
  return page;
}

// Collects the page's console lines in page.messages, and its console errors and uncaught
// exceptions in page.problems; returns the page.
export function collectConsole(page) {
  page.problems = [];
  page.messages = [];
  page.on("console", (message) => {
    page.messages.push(message.text());
    if (message.type() === "error")
      page.problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => page.problems.push(`exception: ${error.message}`));
  return page;
}

export async function presents(page) {
  return page.evaluate(() => window.tvstaticPresents);
}

// Waits until the program has presented `count` more frames than `from` (default: now).
export async function waitForPresents(page, count, from) {
  const start = from ?? 0;
  await page.waitForFunction(([s, n]) => window.tvstaticPresents >= s + n, [start, count]);
}

// Waits for `count` of the browser's animation frames: time in which a running program would
// have presented as many frames.
export async function waitForAnimationFrames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

// Presses `key` (or runs `press`, a tap say) and waits until the frames shown include its effect:
// the key is buffered, posted at the next pass, handled at that pass's end and drawn by the
// pass after.
export async function pressAndShow(page, key, press = () => page.keyboard.press(key)) {
  await press();
  // Counted from when the press is done: on a busy machine a tap can take frames of its own.
  const before = await presents(page);
  await waitForPresents(page, 3, before);
}

// The element's box in CSS pixels, {x, y, w, h}.
export async function boxOf(page, selector) {
  return page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
}

// Whether device pixel (px, py) is within `margin` CSS pixels of `box` (CSS pixels).
export function inBox(box, ratio, margin = 2) {
  return (px, py) => px >= (box.x - margin) * ratio && px < (box.x + box.w + margin) * ratio &&
    py >= (box.y - margin) * ratio && py < (box.y + box.h + margin) * ratio;
}

// The screenshot `image` shows the picture at `box` (device pixels) in crisp squares of
// `scale` (0: shrunk, not checked) and black everywhere else but where `skip(x, y)` says.
export function assertPictureOnBlack(image, box, scale, skip = () => false) {
  const { x, y, w, h } = box;
  for (let py = 0; py < image.height; ++py)
    for (let px = 0; px < image.width; ++px) {
      if ((px >= x && px < x + w && py >= y && py < y + h) || skip(px, py))
        continue;
      const i = (py * image.width + px) * 4;
      if (image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2])
        assert.fail(`(${px}, ${py}) outside the picture is not black`);
    }
  if (scale <= 0)
    return;
  for (let py = y; py < y + h; ++py)
    for (let px = x; px < x + w; ++px) {
      if (skip(px, py))
        continue;
      const i = (py * image.width + px) * 4;
      const corner = ((y + Math.floor((py - y) / scale) * scale) * image.width +
        x + Math.floor((px - x) / scale) * scale) * 4;
      const same = image.rgba[i] === image.rgba[corner] &&
        image.rgba[i + 1] === image.rgba[corner + 1] &&
        image.rgba[i + 2] === image.rgba[corner + 2];
      if (!same)
        assert.fail(`(${px}, ${py}) differs from its ${scale} x ${scale} square`);
    }
}

// The colours a frame may hold: the ink green, or a grey g of 0 to 28 (red g, green 2g and
// blue g in 5-6-5), each bit-replicated to 8 bits; as numbers 0xRRGGBB.
export function allowedColours() {
  const pack = (r, g, b) => (r << 16) | (g << 8) | b;
  const allowed = new Set([pack(...INK)]);
  for (let g = 0; g <= 28; ++g) {
    const five = (g << 3) | (g >> 2);
    const six = ((2 * g) << 2) | ((2 * g) >> 4);
    allowed.add(pack(five, six, five));
  }
  return allowed;
}

// Fails at the first pixel of `rgba` that is neither the ink nor an allowed grey, or not opaque.
export function assertGreysAndInk(rgba) {
  const allowed = allowedColours();
  for (let i = 0; i < rgba.length; i += 4) {
    if (!allowed.has((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]) || rgba[i + 3] !== 255)
      assert.fail(`pixel (${(i / 4) % FRAME_WIDTH}, ${Math.floor(i / 4 / FRAME_WIDTH)}) is ` +
        `${Array.from(rgba.subarray(i, i + 4))}`);
  }
}

// The 5-6-5 words as the RGBA bytes the page shows, bit-replicated.
export function rgbaOfWords(words) {
  const rgba = new Uint8Array(words.length * 4);
  for (let i = 0; i < words.length; ++i) {
    const r = words[i] >> 11, g = (words[i] >> 5) & 63, b = words[i] & 31;
    rgba.set([(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255], i * 4);
  }
  return rgba;
}

// The rows of tests/support/picture_fit_cases.def: where the picture goes in an area, as
// {area: {w, h}, box: {x, y, w, h}}.
export function fitCases() {
  const text = readFileSync(join(SOURCE_DIR, "tests/support/picture_fit_cases.def"), "utf8");
  const rows = [...text.matchAll(/^FIT_CASE\(([-\d, ]+)\)/gm)]
    .map((m) => m[1].split(",").map(Number));
  assert.ok(rows.length > 0, "no FIT_CASE rows");
  return rows.map(([w, h, x, y, pw, ph]) => ({ area: { w, h }, box: { x, y, w: pw, h: ph } }));
}

// The table's box for an area of `w` x `h` device pixels; the area must be one of its rows.
export function fitOfArea(w, h) {
  const row = fitCases().find((c) => c.area.w === w && c.area.h === h);
  assert.ok(row, `no FIT_CASE row for an area of ${w} x ${h}`);
  return row.box;
}

// The page's own fit, picture_fit.js loaded without a browser: (width, height) of an area to
// {left, top, width, height}.
export function pageFit() {
  const context = {};
  runInNewContext(readFileSync(join(SOURCE_DIR, "src/platform/web/picture_fit.js"), "utf8"),
    context);
  return context.tvstaticFitPicture;
}

// Run before the page's own scripts (an init script): the first `frames` frames the page puts
// into the canvas are kept in window.shownFrames, as base64.
export function keepFirstFrames(frames) {
  window.shownFrames = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (window.shownFrames.length < frames) {
      // As base64: far faster to hand over than an array.
      let text = "";
      for (let i = 0; i < image.data.length; i += 0x8000)
        text += String.fromCharCode.apply(null, image.data.subarray(i, i + 0x8000));
      window.shownFrames.push(btoa(text));
    }
    return put.call(this, image, ...rest);
  };
}

// The first `frames` frames kept by keepFirstFrames are the recorder's for `seed`, byte for
// byte; `page` is anything with evaluate.
export async function assertRecordersFrames(page, frames, seed) {
  const shown = (await page.evaluate(() => window.shownFrames))
    .map((base64) => new Uint8Array(Buffer.from(base64, "base64")));
  const recorded = recordFrames(frames, [], seed);
  for (let f = 0; f < frames; ++f) {
    const expected = rgbaOfWords(recorded[f]);
    const differing = expected.findIndex((byte, i) => byte !== shown[f][i]);
    assert.equal(differing, -1, `frame ${f} differs from the recorder's for seed ${seed} at ` +
      `pixel ${Math.floor(differing / 4)}`);
  }
}

// The canvas's pixels as RGBA bytes, 320 x 240 (through base64: far faster than an array).
export async function readCanvas(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, "base64"));
}

// One character per pixel: "#" for the ink green, "." for anything else.
export function inkMaskOfRgba(rgba) {
  let mask = "";
  for (let i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) {
    const p = i * 4;
    mask += rgba[p] === INK[0] && rgba[p + 1] === INK[1] && rgba[p + 2] === INK[2] ? "#" : ".";
  }
  return mask;
}

export function inkMaskOfWords(words) {
  let mask = "";
  for (const word of words)
    mask += word === 0x07e0 ? "#" : ".";
  return mask;
}

// The frames tvstatic-record shows with `args` (its --key options) for seed `seed`, as 5-6-5
// words.
export function recordFrames(frames, args = [], seed = 1) {
  const dir = mkdtempSync(join(tmpdir(), "tvstatic-web-"));
  try {
    const raw = join(dir, "frames.raw");
    execFileSync(RECORDER, ["--seed", String(seed), "--frames", String(frames), "--fps", "60",
      "--raw", raw, ...args], { stdio: ["ignore", "ignore", "pipe"] });
    const bytes = readFileSync(raw);
    const size = FRAME_WIDTH * FRAME_HEIGHT;
    const result = [];
    for (let f = 0; f < frames; ++f) {
      const words = new Uint16Array(size);
      for (let i = 0; i < size; ++i)
        words[i] = bytes.readUInt16LE((f * size + i) * 2);
      result.push(words);
    }
    return result;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The ink mask of the recorder's frame once `keys` have been pressed one a frame and shown,
// inside `region` when given.
export function expectedInk(keys, region) {
  const args = keys.flatMap((key, i) => ["--key", `${i + 1}:${key}`]);
  const frames = recordFrames(keys.length + 3, args);
  const mask = inkMaskOfWords(frames[frames.length - 1]);
  return region ? maskInside(mask, region) : mask;
}

// Asserts that the canvas shows the ink the recorder shows for `keys`.
export async function assertInk(page, keys, region) {
  let mask = inkMaskOfRgba(await readCanvas(page));
  if (region)
    mask = maskInside(mask, region);
  const expected = expectedInk(keys, region);
  assert.ok(expected.includes("#"), "the recorder's frame has no ink");
  assert.ok(mask === expected, maskDifference(mask, expected));
}

// Keeps the mask's characters inside `box` ({x0, x1, y0, y1}, ends excluded), dots elsewhere.
export function maskInside(mask, box) {
  let out = "";
  for (let y = 0; y < FRAME_HEIGHT; ++y)
    for (let x = 0; x < FRAME_WIDTH; ++x) {
      const inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
      out += inside ? mask[y * FRAME_WIDTH + x] : ".";
    }
  return out;
}

// The rows of two masks that differ, as a short report for a failed comparison.
export function maskDifference(actual, expected) {
  const rows = [];
  for (let y = 0; y < FRAME_HEIGHT && rows.length < 4; ++y) {
    const a = actual.slice(y * FRAME_WIDTH, (y + 1) * FRAME_WIDTH);
    const e = expected.slice(y * FRAME_WIDTH, (y + 1) * FRAME_WIDTH);
    if (a !== e)
      rows.push(`row ${y}:\n  page     ${a}\n  recorder ${e}`);
  }
  return rows.join("\n");
}

// Decodes an 8-bit RGB or RGBA, non-interlaced PNG (what Chromium's screenshots are) into
// {width, height, rgba}.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("latin1", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`unexpected PNG form: depth ${depth}, colour ${colour}`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + i] = value & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgba[i * 4] = pixels[i * channels];
    rgba[i * 4 + 1] = pixels[i * channels + 1];
    rgba[i * 4 + 2] = pixels[i * channels + 2];
    rgba[i * 4 + 3] = channels === 4 ? pixels[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}
