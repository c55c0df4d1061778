// The page's other two engines behind one small interface: Firefox ESR through puppeteer-core
// over WebDriver BiDi, and WebKitGTK's MiniBrowser through WebKitWebDriver with plain WebDriver
// calls over HTTP, on a private Xvfb. A tab can go to an address, run a function in the page,
// wait for one to hold, press a key through the protocol or type it on the screen (WebKit's
// windows are always on its Xvfb; Firefox's with onScreen), tap (Firefox only), size its viewport
// and take a screenshot.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const FIREFOX = "/usr/bin/firefox-esr";
export const WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver";
export const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const POLL_MS = 30;

// Polls `check` until it gives a true value, or fails naming `what` after `timeoutMs`.
async function poll(check, what, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value)
      return value;
    if (Date.now() > end)
      throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

// Focus into the page of the window `search` finds (xdotool search's terms) with a click on the
// black at (20, 400) of the window, then `keys` typed by the X server of `env`'s DISPLAY.
function typeOnScreen(env, search, keys) {
  const window = execFileSync("xdotool", ["search", "--onlyvisible", ...search], { env })
    .toString().trim().split("\n").at(-1);
  execFileSync("xdotool", ["windowfocus", "--sync", window], { env });
  execFileSync("xdotool", ["mousemove", "--window", window, "20", "400", "click", "1"], { env });
  for (const key of keys)
    execFileSync("xdotool", ["key", key], { env });
}

// ---- Firefox ----

// `onScreen`: in a window on a private Xvfb instead of headless, so that keys can be typed
// through the X server (tab.typeOnScreen), which reach the browser's own shortcuts as a user's
// do; keys sent through the protocol never do.
export async function launchFirefox({ onScreen = false } = {}) {
  const xvfb = onScreen ? await startXvfb() : null;
  const env = xvfb ? { ...process.env, DISPLAY: xvfb.display } : process.env;
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: FIREFOX,
    headless: !onScreen,
    env,
    // Only the loopback server answers: everything else goes to a proxy that is not there.
    extraPrefsFirefox: {
      "network.proxy.type": 1,
      "network.proxy.http": "127.0.0.1",
      "network.proxy.http_port": 9,
      "network.proxy.ssl": "127.0.0.1",
      "network.proxy.ssl_port": 9,
      "network.proxy.allow_hijacking_localhost": false,
      "network.proxy.no_proxies_on": "127.0.0.1",
    },
  });
  return {
    name: "Firefox",
    async newTab({ width = 800, height = 600, ratio = 1 } = {}) {
      const page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      return {
        messages: [],
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        // `fn(arg)` before the page's own scripts, on every load from now on.
        addInitScript: (fn, arg) => page.evaluateOnNewDocument(fn, arg),
        waitFor: (fn, arg, what, timeoutMs = 30_000) =>
          poll(() => page.evaluate(fn, arg), what, timeoutMs),
        press: (code) => page.keyboard.press(code),
        tap: (x, y) => page.touchscreen.tap(x, y),
        typeOnScreen: (keys) => typeOnScreen(env, ["--class", "firefox"], keys),
        screenshot: () => page.screenshot(),
        close: () => page.close(),
      };
    },
    async close() {
      await browser.close();
      xvfb?.stop();
    },
  };
}

// ---- WebKit ----

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A private Xvfb that picks its own display number (-displayfd); stop() ends it by its pid.
function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten",
    "tcp", "-noreset"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  return new Promise((resolve, reject) => {
    let seen = "";
    xvfb.stdio[3].setEncoding("utf8");
    xvfb.stdio[3].on("data", (chunk) => {
      seen += chunk;
      if (seen.includes("\n"))
        resolve({
          display: `:${seen.trim()}`,
          stop() {
            if (xvfb.exitCode === null && xvfb.signalCode === null)
              process.kill(xvfb.pid, "SIGTERM");
          },
        });
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

// WebDriver's codes of the keys the tests press.
const WEBDRIVER_KEYS = {
  Escape: "\uE00C", F1: "\uE031", F2: "\uE032", F3: "\uE033", F4: "\uE034", F5: "\uE035",
  F10: "\uE03A", F12: "\uE03C", KeyA: "a", Digit1: "1",
};

// `environment`: more variables for the driver and the browser it starts (JSC_useJIT=false
// for an engine without its JIT, and so without wasm SIMD).
export async function launchWebKit({ environment = {} } = {}) {
  const xvfb = await startXvfb();
  const port = await freePort();
  // Animations and their settings, and the browser's data, in a home of its own.
  const home = mkdtempSync(join(tmpdir(), "tvstatic-webkit-"));
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    stdio: ["ignore", "ignore", "pipe"],
    env: { ...process.env, DISPLAY: xvfb.display, HOME: home, XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache"),
      // Without a GPU: no attempt at one, and no compositing of its own in the GPU process.
      WEBKIT_DISABLE_DMABUF_RENDERER: "1", LIBGL_ALWAYS_SOFTWARE: "1", ...environment },
  });
  let driverLog = "";
  driver.stderr.setEncoding("utf8");
  driver.stderr.on("data", (chunk) => { driverLog = (driverLog + chunk).slice(-4000); });
  const base = `http://127.0.0.1:${port}`;

  async function call(method, path, body) {
    const response = await fetch(base + path, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok)
      throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(reply.value)}`);
    return reply.value;
  }

  const stop = async () => {
    if (driver.exitCode === null && driver.signalCode === null)
      process.kill(driver.pid, "SIGTERM");
    xvfb.stop();
    rmSync(home, { recursive: true, force: true });
  };
  try {
    await poll(() => fetch(`${base}/status`).then((r) => r.ok, () => false),
      "WebKitWebDriver to listen", 20_000);
  } catch (error) {
    await stop();
    throw new Error(`${error.message}\n${driverLog}`);
  }

  return {
    name: "WebKit",
    async newTab({ width = 800, height = 600 } = {}) {
      const session = await call("POST", "/session", {
        capabilities: {
          alwaysMatch: {
            "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
          },
        },
      });
      const at = `/session/${session.sessionId}`;
      const evaluate = (fn, arg) => call("POST", `${at}/execute/sync`,
        { script: `return (${fn})(arguments[0]);`, args: [arg ?? null] });
      const tab = {
        messages: [],
        goto: (url) => call("POST", `${at}/url`, { url }),
        reload: () => call("POST", `${at}/refresh`, {}),
        evaluate,
        waitFor: (fn, arg, what, timeoutMs = 30_000) => poll(() => evaluate(fn, arg), what,
          timeoutMs),
        press: (code) => call("POST", `${at}/actions`, {
          actions: [{ type: "key", id: "keyboard", actions: [
            { type: "keyDown", value: WEBDRIVER_KEYS[code] },
            { type: "keyUp", value: WEBDRIVER_KEYS[code] }] }],
        }),
        screenshot: async () => Buffer.from(await call("GET", `${at}/screenshot`), "base64"),
        // MiniBrowser's window is named for the page's title.
        typeOnScreen: (keys) => typeOnScreen({ ...process.env, DISPLAY: xvfb.display },
          ["--name", "^\\[Automation\\]"], keys),
        close: () => call("DELETE", at),
      };
      tab.size = size;
      await size(width, height);
      return tab;

      // The window grown or shrunk until the page's viewport is `w` x `h`: the window's frame
      // around it is the browser's own.
      async function size(w, h) {
        for (let attempt = 0; attempt < 4; ++attempt) {
          const inner = await evaluate(() => [window.innerWidth, window.innerHeight]);
          if (inner[0] === w && inner[1] === h)
            return;
          const outer = await call("GET", `${at}/window/rect`);
          await call("POST", `${at}/window/rect`,
            { width: outer.width + w - inner[0], height: outer.height + h - inner[1] });
        }
        throw new Error(`the viewport of WebKit's window did not become ${w} x ${h}`);
      }
    },
    close: stop,
  };
}
