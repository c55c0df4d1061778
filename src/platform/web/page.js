// The page's side of the web backend, bundled at the head of tvstatic.js: draws frames into the
// canvas, sizes it to the largest whole multiple that fits, keeps the program's clock, shows the
// message box, asks for full screen on a click and shows the end of the program.
(function () {
  "use strict";

  const FRAME_WIDTH = 320;
  const FRAME_HEIGHT = 240;
  // Milliseconds of work of the last passes (program and present, up to awaiting the next
  // frame), for the page's tests; tvstaticPresents counts the presents.
  const WORK_SAMPLES = 1024;

  const canvas = document.getElementById("screen");
  const hint = document.getElementById("hint");
  const endLine = document.getElementById("end");
  const dialog = document.getElementById("box");
  let context = null;
  // The program's RGBA frame (web_backend.cpp expands the words), seen through image data in
  // place; made again should the program's memory ever move.
  let image = null;
  let frameStart = performance.now();

  window.tvstaticExitCode = undefined;
  window.tvstaticPresents = 0;
  window.tvstaticWorkMs = new Float64Array(WORK_SAMPLES);

  // The largest whole multiple of the frame that fits the window in device pixels, centred on
  // device pixels so that every frame pixel is the same square of screen pixels. A window
  // smaller than the frame shrinks the picture to fit instead.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const deviceWidth = Math.floor(window.innerWidth * ratio);
    const deviceHeight = Math.floor(window.innerHeight * ratio);
    const scale = Math.floor(Math.min(deviceWidth / FRAME_WIDTH, deviceHeight / FRAME_HEIGHT));
    let width, height;
    if (scale >= 1) {
      width = FRAME_WIDTH * scale;
      height = FRAME_HEIGHT * scale;
    } else {
      width = Math.min(deviceWidth, Math.floor((deviceHeight * FRAME_WIDTH) / FRAME_HEIGHT));
      height = Math.min(deviceHeight, Math.floor((width * FRAME_HEIGHT) / FRAME_WIDTH));
    }
    const left = Math.floor((deviceWidth - width) / 2);
    const top = Math.floor((deviceHeight - height) / 2);
    canvas.style.width = width / ratio + "px";
    canvas.style.height = height / ratio + "px";
    canvas.style.left = left / ratio + "px";
    canvas.style.top = top / ratio + "px";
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
    if (!document.fullscreenElement && document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
  });

  function restart(event) {
    if (event.type === "keydown" && event.repeat)
      return;
    location.reload();
  }

  Module.tvstaticPage = {
    open() {
      if (!canvas)
        return false;
      context = canvas.getContext("2d", { alpha: false });
      if (!context)
        return false;
      fitCanvas();
      window.addEventListener("resize", fitCanvas);
      watchPixelRatio();
      hint.classList.add("shown");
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
      canvas.hidden = true;
      hint.hidden = true;
      endLine.textContent = "tvstatic has ended (exit code " + exitCode +
        "). Press a key or click to start again.";
      endLine.hidden = false;
      // Later, so that the key or click that ended the program does not start it again.
      setTimeout(() => {
        window.addEventListener("keydown", restart);
        window.addEventListener("click", restart);
      }, 0);
    },
  };
})();
