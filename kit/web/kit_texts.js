// The web core's texts in the page (kit/web/PageCalls.h declares each function for the
// core): each text rendered once on a small canvas of its own, kept in Module.kitTexts
// by id (CanvasTextRenderer), and the overlay that shows them over the frame's canvas
// (TextOverlay). A JavaScript library of the link (--js-library).

mergeInto(LibraryManager.library, {
  // Arial bold at 12 pixels times scale, or the metric twin the system has in its place,
  // on a canvas of the text's width and height rows at that scale; returns the text's
  // width at 12 pixels (the frame's), rounded up.
  kit_render_text: function(id, text, height, scale, red, green, blue, alpha) {
    const family = 'Arial, "Liberation Sans", Helvetica, sans-serif';
    const canvas = document.createElement('canvas');
    const context = canvas.getContext('2d');
    const words = UTF8ToString(text);
    context.font = 'bold 12px ' + family;
    const frameWidth = Math.max(1, Math.ceil(context.measureText(words).width));
    const font = 'bold ' + 12 * scale + 'px ' + family;
    context.font = font;
    canvas.width = Math.max(1, Math.ceil(context.measureText(words).width));
    canvas.height = Math.max(1, Math.ceil(height * scale));
    context.font = font;
    context.textBaseline = 'top';
    context.fillStyle = 'rgba(' + red + ',' + green + ',' + blue + ',' + alpha / 255 + ')';
    context.fillText(words, 0, 0);
    Module.kitTexts = Module.kitTexts || new Map();
    Module.kitTexts.set(id, canvas);
    return frameWidth;
  },

  kit_forget_text: function(id) {
    if (Module.kitTexts)
      Module.kitTexts.delete(id);
  },

  // The overlay (id "kit-texts"), made beside the frame canvas in its container, which
  // the page's style lays it over; the page's layout watched: a new displayed size of the
  // frame canvas, a new pixel ratio, the whole screen entered or left, or a context lost
  // and restored set bit 1 of Module.kitPageChanges, which the core reads every frame.
  // checked makes its context ready to be read back every frame.
  kit_overlay_open: function(checked) {
    const canvas = Module.kitCanvas;
    let overlay = document.getElementById('kit-texts');
    if (!overlay) {
      overlay = document.createElement('canvas');
      overlay.id = 'kit-texts';
      overlay.setAttribute('aria-hidden', 'true');
      canvas.after(overlay);
    }
    const context = overlay.getContext('2d', checked ? {willReadFrequently: true} : undefined);
    if (!context)
      return 0;
    Module.kitOverlay = overlay;
    Module.kitOverlayContext = context;
    Module.kitPageChanges = (Module.kitPageChanges || 0) | 1;
    const relayout = function() { Module.kitPageChanges |= 1; };
    if (typeof ResizeObserver === 'function')
      new ResizeObserver(relayout).observe(canvas);
    window.addEventListener('resize', relayout);
    document.addEventListener('fullscreenchange', relayout);
    document.addEventListener('webkitfullscreenchange', relayout);
    overlay.addEventListener('contextrestored', relayout);
    const watchRatio = function() {
      const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function() { relayout(); watchRatio(); }, {once: true});
    };
    watchRatio();
    return 1;
  },

  // Lays the texts out for the frame canvas's displayed size times the device's pixel
  // ratio (Module.kitOverlayLayout: where the frame's top-left pixel falls among the
  // device's pixels, relative to the overlay's container, and the frame's size there);
  // that width.
  kit_overlay_layout: function() {
    const box = Module.kitCanvas.getBoundingClientRect();
    const container = Module.kitOverlay.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    Module.kitOverlayLayout = {
      ratio: ratio,
      left: Math.round(box.left * ratio) - container.left * ratio,
      top: Math.round(box.top * ratio) - container.top * ratio,
      width: Math.max(1, Math.round(box.width * ratio)),
      height: Math.max(1, Math.round(box.height * ratio)),
    };
    return Module.kitOverlayLayout.width;
  },

  // Draws the texts (count id, x, y triples at texts, frame coordinates of a frameWidth x
  // frameHeight frame) at the layout's scale. On the overlay, sized and placed to the
  // texts' bounding box in device pixels (clipped to the frame), so that the browser
  // composites only that box over the frame canvas every frame; Module.kitOverlayBox
  // keeps it (left, top, width, height among the layout's pixels), and
  // Module.kitOverlayDraws counts the drawings, for the tests. On the check's canvas, the
  // layout's whole size, every text where it stands.
  kit_overlay_draw: function(checkCanvas, texts, count, frameWidth, frameHeight) {
    const overlay = Module.kitOverlay;
    const layout = Module.kitOverlayLayout;
    const across = layout.width / frameWidth;
    const down = layout.height / frameHeight;
    const place = function(i) {
      const at = (texts >> 2) + 3 * i;
      const text = Module.kitTexts && Module.kitTexts.get(HEAP32[at]);
      return text ? [text, Math.round(HEAP32[at + 1] * across),
                     Math.round(HEAP32[at + 2] * down)] : null;
    };
    let context;
    let left = 0;
    let top = 0;
    if (checkCanvas) {
      let check = Module.kitOverlayCheck;
      if (!check) {
        check = document.createElement('canvas');
        Module.kitOverlayCheck = check;
        Module.kitOverlayCheckContext = check.getContext('2d', {willReadFrequently: true});
      }
      if (check.width !== layout.width || check.height !== layout.height) {
        check.width = layout.width;
        check.height = layout.height;
      }
      context = Module.kitOverlayCheckContext;
      context.clearRect(0, 0, check.width, check.height);
    } else {
      Module.kitOverlayDraws = (Module.kitOverlayDraws || 0) + 1;
      let right = 0;
      let bottom = 0;
      left = layout.width;
      top = layout.height;
      for (let i = 0; i < count; ++i) {
        const placed = place(i);
        if (!placed)
          continue;
        left = Math.min(left, Math.max(0, placed[1]));
        top = Math.min(top, Math.max(0, placed[2]));
        right = Math.max(right, Math.min(layout.width, placed[1] + placed[0].width));
        bottom = Math.max(bottom, Math.min(layout.height, placed[2] + placed[0].height));
      }
      const width = Math.max(0, right - left);
      const height = Math.max(0, bottom - top);
      Module.kitOverlayBox = [left, top, width, height];
      overlay.hidden = width === 0 || height === 0;
      if (overlay.hidden)
        return;
      if (overlay.width !== width || overlay.height !== height) {
        overlay.width = width;
        overlay.height = height;
      }
      const style = overlay.style;
      const css = function(devicePixels) { return devicePixels / layout.ratio + 'px'; };
      style.left = css(layout.left + left);
      style.top = css(layout.top + top);
      style.width = css(width);
      style.height = css(height);
      context = Module.kitOverlayContext;
      context.clearRect(0, 0, width, height);
    }
    for (let i = 0; i < count; ++i) {
      const placed = place(i);
      if (placed)
        context.drawImage(placed[0], placed[1] - left, placed[2] - top);
    }
  },

  // The pixels where the texts shown differ from the check's canvas: inside the
  // overlay's box, its pixels; outside it, none (transparent). A box the browser shows
  // elsewhere than the layout puts it counts every pixel of the box as differing.
  kit_overlay_compare: function() {
    const overlay = Module.kitOverlay;
    const layout = Module.kitOverlayLayout;
    const box = Module.kitOverlay.hidden ? [0, 0, 0, 0] : Module.kitOverlayBox;
    const left = box[0];
    const top = box[1];
    const width = box[2];
    const height = box[3];
    const whole = Module.kitOverlayCheckContext.getImageData(0, 0, layout.width,
                                                             layout.height).data;
    const shown = width > 0 && height > 0
                      ? Module.kitOverlayContext.getImageData(0, 0, width, height).data
                      : null;
    let differing = 0;
    if (shown) {
      const at = overlay.getBoundingClientRect();
      const container = overlay.parentElement.getBoundingClientRect();
      const placedLeft = Math.round((at.left - container.left) * layout.ratio);
      const placedTop = Math.round((at.top - container.top) * layout.ratio);
      if (placedLeft !== Math.round(layout.left + left) ||
          placedTop !== Math.round(layout.top + top) ||
          Math.round(at.width * layout.ratio) !== width ||
          Math.round(at.height * layout.ratio) !== height)
        differing += width * height;
    }
    for (let y = 0; y < layout.height; ++y) {
      const inRows = y >= top && y < top + height;
      for (let x = 0; x < layout.width; ++x) {
        const i = 4 * (y * layout.width + x);
        let r = 0, g = 0, b = 0, a = 0;
        if (shown && inRows && x >= left && x < left + width) {
          const j = 4 * ((y - top) * width + (x - left));
          r = shown[j]; g = shown[j + 1]; b = shown[j + 2]; a = shown[j + 3];
        }
        if (whole[i] !== r || whole[i + 1] !== g || whole[i + 2] !== b || whole[i + 3] !== a)
          ++differing;
      }
    }
    return differing;
  },
});
