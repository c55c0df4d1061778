// Where the 320 x 240 picture goes in an area of `width` x `height` pixels, as every backend
// places it: the largest whole multiple that fits, centred, offsets rounded down; in an area
// smaller than the picture, the side that runs out first is used whole and the other rounded
// down. Returns {left, top, width, height} in the area's pixels; an area without pixels gets an
// empty picture. Bundled at the head of tvstatic.js, before page.js; the page's tests load it
// on its own.
function tvstaticFitPicture(width, height) {
  "use strict";
  const PICTURE_WIDTH = 320;
  const PICTURE_HEIGHT = 240;
  if (!(width > 0 && height > 0))
    return { left: 0, top: 0, width: 0, height: 0 };
  const scale = Math.min(Math.floor(width / PICTURE_WIDTH), Math.floor(height / PICTURE_HEIGHT));
  let pictureWidth = scale * PICTURE_WIDTH;
  let pictureHeight = scale * PICTURE_HEIGHT;
  if (scale === 0) {
    if (width * PICTURE_HEIGHT <= height * PICTURE_WIDTH) {
      pictureWidth = width;
      pictureHeight = Math.floor((width * PICTURE_HEIGHT) / PICTURE_WIDTH);
    } else {
      pictureHeight = height;
      pictureWidth = Math.floor((height * PICTURE_WIDTH) / PICTURE_HEIGHT);
    }
  }
  return {
    left: Math.floor((width - pictureWidth) / 2),
    top: Math.floor((height - pictureHeight) / 2),
    width: pictureWidth,
    height: pictureHeight,
  };
}
