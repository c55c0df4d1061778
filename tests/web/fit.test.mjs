// The page's fit on its own, without a browser: picture_fit.js held to every row of the table
// of fits that every backend's fit is held to.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as web from "./support.mjs";

test("the page's fit gives every row of the table", () => {
  const fit = web.pageFit();
  for (const { area, box } of web.fitCases()) {
    const got = fit(area.w, area.h);
    assert.deepEqual([got.left, got.top, got.width, got.height], [box.x, box.y, box.w, box.h],
      `an area of ${area.w} x ${area.h}`);
  }
});
