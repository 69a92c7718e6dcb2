// The web core's side in the page (kit/web/PageCalls.h declares each function for the
// core): the canvas the frames go to, the page's options, the waits for the browser's
// animation frames and for the message box, the whole screen, the console. A JavaScript
// library of the link (--js-library); the page's state is kept on Module, as kit*.
//
// The two waits unwind the module's stack through Asyncify: they are named in the link's
// ASYNCIFY_IMPORTS (kit/web/WebCore.cmake), and the functions on the way to them in
// kit/web/asyncify-only.txt.

mergeInto(LibraryManager.library, {
  // The page's canvas (id "canvas") at the size asked for, its 2D context kept for every
  // frame; 0 when the page has no canvas to draw on. The canvas keeps the frame's size:
  // the page's style scales it to its displayed size (the browser scales it, by nearest
  // neighbour, as the style says), so the frame goes to it at its own size.
  kit_open_canvas: function(width, height) {
    const canvas = Module.canvas || document.getElementById('canvas');
    if (!canvas || !canvas.getContext)
      return 0;
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {alpha: false});
    if (!context)
      return 0;
    Module.kitCanvas = canvas;
    Module.kitContext = context;
    Module.kitImage = null;
    return 1;
  },

  // The value of the page's option name (from the address's query), or "" when it has
  // none, into out (size bytes).
  kit_page_option: function(name, out, size) {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    stringToUTF8(value === null ? '' : value, out, size);
  },

  // Waits for the browser's next animation frame; the browser runs its events meanwhile.
  // A hidden page has no animation frames, so this waits until it is shown again.
  kit_wait_for_frame__deps: ['$Asyncify'],
  kit_wait_for_frame: function() {
    return Asyncify.handleAsync(async function() {
      await new Promise(function(resolve) { requestAnimationFrame(resolve); });
    });
  },

  // A modal <dialog> with the title, the text (line breaks kept) and an OK button;
  // returns once the user has dismissed it (OK, Enter or Escape).
  kit_show_box__deps: ['$Asyncify'],
  kit_show_box: function(title, text) {
    return Asyncify.handleAsync(async function() {
      const box = document.createElement('dialog');
      box.id = 'kit-box';
      const heading = document.createElement('h2');
      heading.textContent = UTF8ToString(title);
      const body = document.createElement('p');
      body.style.whiteSpace = 'pre-line';
      body.textContent = UTF8ToString(text);
      const form = document.createElement('form');
      form.method = 'dialog';
      const ok = document.createElement('button');
      ok.id = 'kit-box-ok';
      ok.textContent = 'OK';
      form.appendChild(ok);
      box.append(heading, body, form);
      document.body.appendChild(box);
      box.showModal();
      ok.focus();
      await new Promise(function(resolve) {
        box.addEventListener('close', resolve, {once: true});
      });
      box.remove();
    });
  },

  // Puts words in place of the canvas, so that the page tells what happened.
  kit_replace_canvas: function(text) {
    const note = document.createElement('p');
    note.id = 'kit-ended';
    note.textContent = UTF8ToString(text);
    const overlay = document.getElementById('kit-texts');
    if (overlay)
      overlay.remove();
    const canvas = Module.kitCanvas || document.getElementById('canvas');
    if (canvas && canvas.parentNode)
      canvas.parentNode.replaceChild(note, canvas);
    else
      document.body.appendChild(note);
    const status = document.getElementById('kit-status');
    if (status)
      status.remove();
  },

  kit_page_has_focus: function() {
    return document.hasFocus() ? 1 : 0;
  },

  kit_page_hidden: function() {
    return document.hidden ? 1 : 0;
  },

  // What the page's scripts and tests read: the time from the start of the page's load
  // to the first frame, in milliseconds of performance.now().
  kit_mark_first_frame: function(ms) {
    Module.kitFirstFrameMs = ms;
  },

  // The page's changes since the last call (the bits of Module.kitPageChanges: 1 the
  // layout changed, 2 a request for the whole screen was refused), then none.
  kit_page_changes: function() {
    const changes = Module.kitPageChanges || 0;
    Module.kitPageChanges = 0;
    return changes;
  },

  // Why the last request for the whole screen failed, into out (size bytes).
  kit_whole_screen_refusal: function(out, size) {
    stringToUTF8(Module.kitFullscreenRefusal || 'the browser refused', out, size);
  },

  // Whether the page shows the whole screen.
  kit_page_fullscreen: function() {
    return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;
  },

  // Asks the browser for the whole screen for the canvas's container (on), or back. The
  // browser grants it in answer to the user's key or click only: "" into out (size bytes)
  // when asked, or why it cannot be; a request the browser refuses later sets bit 2 of
  // Module.kitPageChanges, with its reason.
  kit_ask_whole_screen: function(on, out, size) {
    const refused = function(error) {
      Module.kitFullscreenRefusal = (on ? 'cannot go onto the whole screen: '
                                        : 'cannot leave the whole screen: ') +
                                    String(error && error.message || error);
      Module.kitPageChanges = (Module.kitPageChanges || 0) | 2;
    };
    let reason = '';
    const screen = Module.kitCanvas && Module.kitCanvas.parentElement;
    if (on) {
      const request = screen && (screen.requestFullscreen || screen.webkitRequestFullscreen);
      if (!request || !(document.fullscreenEnabled || document.webkitFullscreenEnabled))
        reason = 'the browser lets this page have no whole screen';
      else if (navigator.userActivation && !navigator.userActivation.isActive)
        reason = 'a page may take the whole screen only in answer to a key or a click';
      else {
        const asked = request.call(screen);
        if (asked && asked.catch)
          asked.catch(refused);
      }
    } else if (document.fullscreenElement || document.webkitFullscreenElement) {
      const left = (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      if (left && left.catch)
        left.catch(refused);
    }
    stringToUTF8(reason, out, size);
  },

  // A log entry on the browser's console (errors as errors).
  kit_console: function(error, text) {
    const line = 'kit log: ' + UTF8ToString(text);
    if (error)
      console.error(line);
    else
      console.info(line);
  },

  // Watches the canvas's context: a restored one may have lost its picture.
  kit_watch_canvas: function() {
    Module.kitCanvasRestored = false;
    Module.kitCanvas.addEventListener('contextrestored', function() {
      Module.kitCanvasRestored = true;
    });
  },

  // Whether the canvas's picture may be gone since the last frame, once: 1 when its size
  // was set anew (which clears it; it is set back), 2 when its context was lost and
  // restored, 0 when it is as left.
  kit_canvas_spoilt: function(width, height) {
    const canvas = Module.kitCanvas;
    const restored = Module.kitCanvasRestored;
    Module.kitCanvasRestored = false;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      return 1;
    }
    return restored ? 2 : 0;
  },

  // Puts the rectangle (x, y, width, height) of the R, G, B, A frame at pixels on the
  // canvas. The ImageData is a view of the module's memory, made again only when that
  // memory has grown (and so moved).
  kit_put_rect: function(pixels, frameWidth, frameHeight, x, y, width, height) {
    let image = Module.kitImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels) {
      image = new ImageData(
          new Uint8ClampedArray(HEAPU8.buffer, pixels, frameWidth * frameHeight * 4),
          frameWidth, frameHeight);
      Module.kitImage = image;
    }
    Module.kitContext.putImageData(image, 0, 0, x, y, width, height);
  },

  // The canvas as the browser holds it, R, G, B, A, into pixels (width x height, rows
  // width x 4 bytes apart).
  kit_read_canvas: function(pixels, width, height) {
    HEAPU8.set(Module.kitContext.getImageData(0, 0, width, height).data, pixels);
  },
});
