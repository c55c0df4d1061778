// The page's side of the web backend, bundled at the head of tvstatic.js after picture_fit.js:
// draws frames into the canvas, sizes it to the largest whole multiple that fits, keeps the
// program's clock, gives the seed, shows the message box, asks for full screen on a click and
// shows the end of the program. Around the program: the page's options, the keys for touch
// screens, the warning card where reduced motion is asked for, the service worker that keeps the
// page for offline use, and the line that says why the program stopped when it aborts.
//
// Options, in the page's query: hint=0 shows no text over or beside the picture while the
// program runs (streams, embeds); seed=N seeds the program with N, as the recorder's --seed N
// does. Anything else is ignored, a bad value with a line on the console.
(function () {
  "use strict";

  const FRAME_WIDTH = 320;
  const FRAME_HEIGHT = 240;
  // Milliseconds of work of the last passes (program and present, up to awaiting the next
  // frame), for the page's tests; tvstaticPresents counts the presents.
  const WORK_SAMPLES = 1024;
  // A held button repeats as a held key does; the browser does not tell a page its key repeat
  // settings, so these are the usual defaults.
  const KEY_REPEAT_DELAY_MS = 500;
  const KEY_REPEAT_INTERVAL_MS = 33;
  // The touch keys fade after this long without a touch, and come back on the next.
  const KEYS_FADE_MS = 5000;
  // CSS pixels of black below the picture that hold the hint's line, and beside it that hold
  // the hint in a column.
  const HINT_BAR_HEIGHT = 32;
  const HINT_COLUMN_WIDTH = 140;
  const LARGEST_SEED = 4294967295;

  const canvas = document.getElementById("screen");
  const hint = document.getElementById("hint");
  const endLine = document.getElementById("end");
  const dialog = document.getElementById("box");
  const keys = document.getElementById("keys");
  const card = document.getElementById("card");
  let context = null;
  // The program's RGBA frame (web_backend.cpp expands the words), seen through image data in
  // place; made again should the program's memory ever move.
  let image = null;
  let frameStart = performance.now();
  let running = false;
  let touchMode = false;

  // The page's options, read once.
  function readOptions() {
    const query = new URLSearchParams(location.search);
    const options = { hint: true, seed: null };
    const hintValue = query.get("hint");
    if (hintValue === "0")
      options.hint = false;
    else if (hintValue !== null && hintValue !== "1")
      console.warn(`tvstatic: hint=${hintValue} ignored: hint=0 hides the hint, hint=1 shows it`);
    const seed = query.get("seed");
    if (seed !== null) {
      if (/^[0-9]{1,10}$/.test(seed) && Number(seed) <= LARGEST_SEED)
        options.seed = Number(seed);
      else
        console.warn(`tvstatic: seed=${seed} ignored: the seed is a whole number from 0 to ` +
          `${LARGEST_SEED}`);
    }
    return options;
  }
  const options = readOptions();
  const standalone = window.tvstaticStandalone === true;
  const fullscreenAvailable = typeof document.documentElement.requestFullscreen === "function" &&
    document.fullscreenEnabled !== false;
  // F1 to F5 reach a page on a Mac only with fn held (unless the system is set otherwise).
  const onMac = /^Mac/.test(navigator.platform || "");

  window.tvstaticExitCode = undefined;
  window.tvstaticPresents = 0;
  window.tvstaticWorkMs = new Float64Array(WORK_SAMPLES);

  // The touch keys take a band along the bottom when the window is upright and along the right
  // side otherwise. Returns the device pixels of the window the band leaves to the picture.
  function areaBesideKeys(ratio) {
    const area = {
      width: Math.floor(window.innerWidth * ratio),
      height: Math.floor(window.innerHeight * ratio),
    };
    if (keys.hidden)
      return area;
    const upright = window.innerHeight > window.innerWidth;
    keys.classList.toggle("portrait", upright);
    keys.classList.toggle("landscape", !upright);
    document.body.classList.toggle("upright", upright);
    document.body.classList.toggle("sideways", !upright);
    const band = keys.getBoundingClientRect();
    if (upright)
      area.height = Math.min(area.height, Math.floor(band.top * ratio));
    else
      area.width = Math.min(area.width, Math.floor(band.left * ratio));
    return area;
  }

  // The picture in the window (less the touch keys' band), placed in device pixels as every
  // backend places it, so that every frame pixel is the same square of screen pixels.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const area = areaBesideKeys(ratio);
    const fit = tvstaticFitPicture(area.width, area.height);
    // Moved and scaled by one transform, which is exact: a place or a size in CSS pixels would
    // be rounded to 1/64 and land a device pixel off (494 / 3), or leave a column of squares one
    // device pixel short (1280 / 3).
    canvas.style.transform = `translate(${fit.left / ratio}px, ${fit.top / ratio}px) ` +
      `scale(${fit.width / ratio / FRAME_WIDTH}, ${fit.height / ratio / FRAME_HEIGHT})`;
    canvas.classList.add("placed");
    placeHint(area, fit, ratio);
  }

  // The hint goes in the black below the picture where it is tall enough, else in the black
  // beside it where that is wide enough, else on its own black backing at the bottom.
  function placeHint(area, fit, ratio) {
    const below = (area.height - fit.top - fit.height) / ratio;
    const beside = (area.width - fit.left - fit.width) / ratio;
    const inColumn = below < HINT_BAR_HEIGHT && beside >= HINT_COLUMN_WIDTH;
    hint.classList.toggle("beside", inColumn);
    hint.style.left = inColumn ? `${(fit.left + fit.width) / ratio}px` : "";
    hint.style.right = inColumn ? `${window.innerWidth - area.width / ratio}px` : "";
    hint.style.top = inColumn ? "50%" : "";
    hint.style.bottom = inColumn ? "auto" : "";
    hint.style.transform = inColumn ? "translateY(-50%)" : "";
  }

  function hintText() {
    const parts = [];
    if (fullscreenAvailable)
      parts.push(`${touchMode ? "Tap" : "Click"} the picture for full screen.`);
    if (onMac && !touchMode)
      parts.push("On a Mac, hold fn with F1 to F5.");
    return parts.join(" ");
  }

  // Shown once, as the program starts, where there is something to say and text is wanted;
  // once faded it leaves the accessibility tree too.
  function showHint() {
    const text = hintText();
    hint.firstElementChild.textContent = text;
    if (!options.hint || text === "") {
      hint.hidden = true;
      return;
    }
    hint.addEventListener("animationend", () => { hint.hidden = true; }, { once: true });
    hint.hidden = false;
    hint.classList.add("shown");
  }

  function watchPixelRatio() {
    // A change of zoom or of monitor changes the ratio without always resizing the window.
    matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)").addEventListener(
      "change", () => { fitCanvas(); watchPixelRatio(); }, { once: true });
  }

  // The clock leaves out the time the page spends hidden: no frames are drawn then, and the
  // program should not find an hour gone when it is shown again.
  let hiddenSince = document.hidden ? performance.now() : null;
  let hiddenTotal = 0;
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      hiddenSince = performance.now();
    } else if (hiddenSince !== null) {
      hiddenTotal += performance.now() - hiddenSince;
      hiddenSince = null;
    }
  });

  // The Fullscreen API needs a gesture, so the picture asks for it when clicked or tapped.
  canvas.addEventListener("click", () => {
    if (!document.fullscreenElement && fullscreenAvailable)
      document.documentElement.requestFullscreen().catch(() => {});
  });

  function restart(event) {
    if (event.type === "keydown" && event.repeat)
      return;
    location.reload();
  }

  // The keys the program reads, as KeyboardEvent codes: the touch keys post these.
  const PROGRAM_KEYS = ["F1", "F2", "F3", "F4", "F5", "Escape"];

  // A touch key posts the key-down a keyboard would, to the same window listener. In full screen
  // the browser keeps a real Escape to leave it, and so does the Esc key here.
  function postKey(code, repeat) {
    if (code === "Escape" && document.fullscreenElement) {
      if (!repeat)
        document.exitFullscreen().catch(() => {});
      return;
    }
    window.dispatchEvent(new KeyboardEvent("keydown",
      { code, key: code, repeat, bubbles: true, cancelable: true }));
  }

  let fadeTimer = 0;
  let held = null;

  function wakeKeys() {
    keys.classList.remove("faded");
    clearTimeout(fadeTimer);
    fadeTimer = setTimeout(function fade() {
      if (held || keys.contains(document.activeElement))
        fadeTimer = setTimeout(fade, KEYS_FADE_MS);
      else
        keys.classList.add("faded");
    }, KEYS_FADE_MS);
  }

  function releaseKey() {
    if (!held)
      return;
    clearTimeout(held.timer);
    held.button.classList.remove("held");
    held = null;
  }

  // A tap on a faded strip only brings it back: the key under the finger was not visible.
  function pressKey(event) {
    const button = event.target.closest("button");
    if (!button)
      return;
    event.preventDefault();
    const faded = keys.classList.contains("faded");
    wakeKeys();
    if (faded || held)
      return;
    const code = button.dataset.code;
    try {
      button.setPointerCapture(event.pointerId);
    } catch (refused) {
      // A pointer the browser will not capture still ends with pointerup or pointercancel.
    }
    const repeat = () => {
      postKey(code, true);
      held.timer = setTimeout(repeat, KEY_REPEAT_INTERVAL_MS);
    };
    held = { button, pointerId: event.pointerId,
      timer: setTimeout(repeat, KEY_REPEAT_DELAY_MS) };
    button.classList.add("held");
    postKey(code, false);
  }

  function releaseKeyOf(event) {
    if (held && event.pointerId === held.pointerId)
      releaseKey();
  }

  // Enter or Space on a key that has focus, or an assistive technology's click, comes as a
  // click with no pointer presses (detail 0): one key-down, no repeats. A tap's own click has
  // already been handled on pointerdown.
  function activateKey(event) {
    const button = event.target.closest("button");
    if (!button || event.detail !== 0)
      return;
    wakeKeys();
    postKey(button.dataset.code, false);
  }

  keys.addEventListener("pointerdown", pressKey);
  keys.addEventListener("click", activateKey);
  keys.addEventListener("focusin", wakeKeys);
  for (const type of ["pointerup", "pointercancel", "lostpointercapture"])
    keys.addEventListener(type, releaseKeyOf);
  keys.addEventListener("contextmenu", (event) => event.preventDefault());

  function showKeys() {
    if (!options.hint)
      return;
    keys.hidden = false;
    fitCanvas();
    wakeKeys();
  }

  // The strip appears where the primary pointer is coarse or once a touch arrives; a mouse on a
  // desktop never sees it.
  function useTouch() {
    if (touchMode)
      return;
    touchMode = true;
    document.body.classList.add("touch");
    if (!hint.hidden)
      hint.firstElementChild.textContent = hintText();
    if (running)
      showKeys();
  }

  const coarsePointer = matchMedia("(pointer: coarse)");
  if (coarsePointer.matches)
    useTouch();
  coarsePointer.addEventListener("change", (event) => {
    if (event.matches)
      useTouch();
  });
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType !== "touch")
      return;
    useTouch();
    // A touch on the strip wakes it in pressKey, which needs to know it was faded.
    if (running && !keys.contains(event.target))
      wakeKeys();
  }, { capture: true });

  // Where reduced motion is asked for, the program waits behind the warning card until a key or
  // a tap; the run dependency holds back main.
  function holdBehindCard() {
    card.hidden = false;
    canvas.hidden = true;
    addRunDependency("warning card");
    const start = (event) => {
      if (event.type === "keydown") {
        if (event.repeat)
          return;
        // F5 would reload the page onto the card again.
        if (PROGRAM_KEYS.includes(event.code))
          event.preventDefault();
      }
      window.removeEventListener("keydown", start, true);
      window.removeEventListener("pointerdown", start, true);
      card.hidden = true;
      canvas.hidden = false;
      // After this event: main adds its key listener to the window, which would still hear
      // this key on its way back up.
      setTimeout(() => removeRunDependency("warning card"), 0);
    };
    window.addEventListener("keydown", start, true);
    window.addEventListener("pointerdown", start, true);
  }

  if (matchMedia("(prefers-reduced-motion: reduce)").matches)
    Module.preRun = [].concat(Module.preRun || [], holdBehindCard);

  // Offline use: the worker keeps this build's files. Without it (an insecure origin, a browser
  // that refuses) the page works as before, only not offline.
  // The standalone page has nothing to keep: it is one file, opened from disk.
  if ("serviceWorker" in navigator && window.isSecureContext && !standalone) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch(() => {});
    });
  }

  // An abort (the wasm missing or refused, a policy that forbids compiling it, a fault of the
  // program) leaves no picture: the starter's line says why.
  let opened = false;
  Module.onAbort = (what) => {
    const stopped = opened ? "stopped" : "did not start";
    running = false;
    releaseKey();
    if (window.tvstaticCannotRun)
      window.tvstaticCannotRun(`the program ${stopped} (${what}).`);
  };
  // A fetch of the wasm that fails outright (blocked, no network) ends in a rejection that
  // nothing handles, not in an abort.
  window.addEventListener("unhandledrejection", (event) => {
    if (!opened)
      Module.onAbort(event.reason && event.reason.message ? event.reason.message : event.reason);
  });

  Module.tvstaticPage = {
    open() {
      if (!canvas)
        return false;
      context = canvas.getContext("2d", { alpha: false });
      if (!context)
        return false;
      opened = true;
      fitCanvas();
      window.addEventListener("resize", fitCanvas);
      watchPixelRatio();
      showHint();
      running = true;
      if (touchMode)
        showKeys();
      frameStart = performance.now();
      return true;
    },

    setTitle(title) {
      document.title = title;
    },

    showCursor(visible) {
      canvas.style.cursor = visible ? "default" : "none";
    },

    draw(address, width, height) {
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== address)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, address, width * height * 4),
          width, height);
      context.putImageData(image, 0, 0);
      window.tvstaticWorkMs[window.tvstaticPresents % WORK_SAMPLES] =
        performance.now() - frameStart;
      ++window.tvstaticPresents;
    },

    nextFrame() {
      return new Promise((resolve) => requestAnimationFrame(() => {
        frameStart = performance.now();
        resolve();
      }));
    },

    // The calendar seconds the program seeds from.
    calendarSeconds() {
      return options.seed !== null ? options.seed : Math.floor(Date.now() / 1000);
    },

    milliseconds() {
      const now = hiddenSince !== null ? hiddenSince : performance.now();
      return Math.floor(now - hiddenTotal);
    },

    dialogOpen() {
      return dialog.open;
    },

    // Resolves when the box is closed, by OK or by Escape.
    messageBox(text, caption) {
      dialog.querySelector(".caption").textContent = caption;
      dialog.querySelector(".text").textContent = text;
      return new Promise((resolve) => {
        dialog.addEventListener("close", () => resolve(), { once: true });
        dialog.showModal();
      });
    },

    ended(exitCode) {
      window.tvstaticExitCode = exitCode;
      running = false;
      releaseKey();
      canvas.hidden = true;
      hint.hidden = true;
      keys.hidden = true;
      endLine.textContent = "tvstatic has ended (exit code " + exitCode +
        "). Press a key or click to start again.";
      endLine.hidden = false;
      // Later, so that the key or click that ended the program does not start it again; on
      // pointerdown, so that lifting the finger from the Esc key does not either.
      setTimeout(() => {
        window.addEventListener("keydown", restart);
        window.addEventListener("pointerdown", restart);
      }, 0);
    },
  };
})();
