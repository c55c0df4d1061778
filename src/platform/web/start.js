// Starts the program: the build with wasm SIMD128 where the engine takes it, the build without
// it elsewhere (an engine without SIMD refuses the whole module, so the page must choose before
// it loads one). Where the program cannot start at all, a line on the page says what failed;
// page.js uses the same line when the program aborts. The standalone page carries both builds
// inside, as the text of two script elements of a type no browser runs.
(function () {
  "use strict";

  // (module (func (result v128) i32.const 0 i8x16.splat)): valid only where SIMD128 is.
  const SIMD_PROBE = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, 0x03, 0x02, 0x01, 0x00,
    0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b]);

  const BUILDS = {
    simd128: { file: "tvstatic.js", embedded: "program-simd128" },
    plain: { file: "tvstatic-nosimd.js", embedded: "program-plain" },
  };

  // The page's parts that would promise a picture go; the line says why there is none.
  function cannotRun(why) {
    for (const id of ["screen", "hint", "keys", "card", "end"]) {
      const element = document.getElementById(id);
      if (element)
        element.hidden = true;
    }
    const line = document.getElementById("failed");
    line.textContent = `tvstatic cannot run here: ${why}`;
    line.hidden = false;
    window.tvstaticFailure = line.textContent;
    console.warn(line.textContent);
  }
  window.tvstaticCannotRun = cannotRun;

  function simdAccepted() {
    try {
      return WebAssembly.validate(SIMD_PROBE);
    } catch (refused) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.validate !== "function") {
    cannotRun("this browser does not run WebAssembly, or has it turned off.");
    return;
  }
  const name = simdAccepted() ? "simd128" : "plain";
  window.tvstaticBuild = name;
  const build = BUILDS[name];
  const script = document.createElement("script");
  const embedded = document.getElementById(build.embedded);
  if (embedded) {
    window.tvstaticStandalone = true;
    script.textContent = embedded.textContent;
  } else {
    script.src = build.file;
    script.addEventListener("error", () =>
      cannotRun(`the program, ${build.file}, did not load (missing, or refused by the browser).`));
  }
  document.body.appendChild(script);
})();
