#!/usr/bin/env python3
"""Reads a window straight from the X server, for the end-to-end tests.

xwindow.py shot WINDOW OUT.ppm   the window's pixels as an 8-bit PPM, each channel
                                 widened exactly from the visual's own bits (a 5-bit
                                 31 is 255, a 0 is 0), whatever the display's depth
xwindow.py lit WINDOW W H        1 if any pixel of the top left W x H is not black, else 0
xwindow.py depth WINDOW          the bits of each channel: "5 6 5", "8 8 8"
xwindow.py icon WINDOW           the window's _NET_WM_ICON: "WIDTH HEIGHT" and then one
                                 line per pixel row of R,G,B,A values
xwindow.py close WINDOW          what a window manager's close button does: a
                                 WM_DELETE_WINDOW message of the WM_PROTOCOLS kind
xwindow.py state WINDOW fullscreen|maximised on|off
                                 what a window manager's own fullscreen key or maximise
                                 button does: a _NET_WM_STATE request to the window
                                 manager to add or remove the window's state
xwindow.py cover X Y W H SECONDS a white window, not managed by the window manager,
                                 over the screen's rectangle for SECONDS, then
                                 destroyed, which exposes what lay under it

The end-to-end scripts reach Xlib only through this module, so its bindings stand
here once.
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("pad", ctypes.c_long * 16)]


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
    ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.POINTER(XSetWindowAttributes)]
for _name in ("XMapRaised", "XDestroyWindow"):
    getattr(x11, _name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
CLIENT_MESSAGE = 33
CW_OVERRIDE_REDIRECT = 1 << 9
# SubstructureRedirectMask | SubstructureNotifyMask: how a client message reaches the
# window manager through the root window.
SUBSTRUCTURE_MASKS = (1 << 20) | (1 << 19)


def channel(mask):
    """(shift, bits) of a contiguous channel mask."""
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    bits = 0
    while mask & 1:
        mask >>= 1
        bits += 1
    return shift, bits


def grab(display, window, width=None, height=None):
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        sys.exit("cannot read the window's attributes")
    image = x11.XGetImage(display, window, 0, 0, width or attributes.width,
                          height or attributes.height, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("XGetImage failed")
    return image.contents


def shot(display, window, path):
    image = grab(display, window)
    width, height, stride = image.width, image.height, image.bytes_per_line
    step = image.bits_per_pixel // 8
    if step not in (2, 4) or image.byte_order != 0:
        sys.exit(f"unsupported pixel layout: {image.bits_per_pixel} bits, byte order "
                 f"{image.byte_order}")
    data = ctypes.string_at(image.data, stride * height)
    channels = [channel(mask) for mask in (image.red_mask, image.green_mask, image.blue_mask)]
    # A table per channel from its raw value to 8 bits, rounded.
    tables = [[(value * 255 + ((1 << bits) - 1) // 2) // ((1 << bits) - 1)
               for value in range(1 << bits)] for _shift, bits in channels]
    out = bytearray()
    for row in range(height):
        line = data[row * stride:row * stride + width * step]
        for column in range(width):
            pixel = int.from_bytes(line[column * step:column * step + step], "little")
            for (shift, bits), table in zip(channels, tables):
                out.append(table[(pixel >> shift) & ((1 << bits) - 1)])
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(out))


def lit(display, window, width, height):
    image = grab(display, window, width, height)
    data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    step = image.bits_per_pixel // 8
    mask = image.red_mask | image.green_mask | image.blue_mask
    for row in range(image.height):
        line = data[row * image.bytes_per_line:row * image.bytes_per_line + image.width * step]
        for column in range(image.width):
            if int.from_bytes(line[column * step:column * step + step], "little") & mask:
                print(1)
                return
    print(0)


def depth(display, window):
    image = grab(display, window)
    print(" ".join(str(channel(mask)[1])
                   for mask in (image.red_mask, image.green_mask, image.blue_mask)))


def icon(display, window):
    actual_type = ctypes.c_ulong()
    actual_format = ctypes.c_int()
    count = ctypes.c_ulong()
    after = ctypes.c_ulong()
    data = ctypes.c_void_p()
    name = x11.XInternAtom(display, b"_NET_WM_ICON", 0)
    status = x11.XGetWindowProperty(display, window, name, 0, 1 << 20, 0, 0,
                                    ctypes.byref(actual_type), ctypes.byref(actual_format),
                                    ctypes.byref(count), ctypes.byref(after),
                                    ctypes.byref(data))
    if status != 0 or not data.value or count.value < 2:
        sys.exit("the window has no _NET_WM_ICON")
    # Format 32 properties come as C longs, one ARGB value in each.
    values = (ctypes.c_ulong * count.value).from_address(data.value)
    width, height = values[0], values[1]
    print(width, height)
    for row in range(height):
        pixels = values[2 + row * width:2 + (row + 1) * width]
        print(",".join("%d,%d,%d,%d" % ((p >> 16) & 255, (p >> 8) & 255, p & 255,
                                        (p >> 24) & 255) for p in pixels))
    x11.XFree(data)


def client_message(display, window, message_type, values, to, mask):
    """Sends a format-32 client message of message_type about window, with values as
    its data, to the window to with the event mask."""
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.display = display
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, message_type, 0)
    event.xclient.format = 32
    for index, value in enumerate(values):
        event.xclient.data[index] = value
    if not x11.XSendEvent(display, to, 0, mask, ctypes.byref(event)):
        sys.exit("XSendEvent failed")
    x11.XFlush(display)


def close(display, window):
    client_message(display, window, b"WM_PROTOCOLS",
                   [x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)], window, 0)


# The _NET_WM_STATE atoms of each state a test asks for.
STATES = {"fullscreen": [b"_NET_WM_STATE_FULLSCREEN"],
          "maximised": [b"_NET_WM_STATE_MAXIMIZED_VERT", b"_NET_WM_STATE_MAXIMIZED_HORZ"]}


def state(display, window, name, on):
    # _NET_WM_STATE_ADD is 1, _NET_WM_STATE_REMOVE 0, then up to two states; the source 2
    # is a pager or a window manager's own tool, not the application.
    atoms = [x11.XInternAtom(display, atom, 0) for atom in STATES[name]]
    client_message(display, window, b"_NET_WM_STATE", [1 if on else 0] + atoms + [0] * (2 - len(atoms)) + [2],
                   x11.XDefaultRootWindow(display), SUBSTRUCTURE_MASKS)


def cover(display, x, y, width, height, seconds):
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), x, y, width,
                                     height, 0, 0xFFFFFF, 0xFFFFFF)
    attributes = XSetWindowAttributes()
    attributes.override_redirect = 1
    x11.XChangeWindowAttributes(display, window, CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
    x11.XMapRaised(display, window)
    x11.XSync(display, 0)
    time.sleep(seconds)
    x11.XDestroyWindow(display, window)
    x11.XSync(display, 0)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    command, arguments = sys.argv[1], sys.argv[2:]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    if command == "cover" and len(arguments) == 5:
        x, y, width, height = (int(v) for v in arguments[:4])
        cover(display, x, y, width, height, float(arguments[4]))
    elif command == "shot" and len(arguments) == 2:
        shot(display, int(arguments[0], 0), arguments[1])
    elif command == "lit" and len(arguments) == 3:
        lit(display, int(arguments[0], 0), int(arguments[1]), int(arguments[2]))
    elif command == "depth" and len(arguments) == 1:
        depth(display, int(arguments[0], 0))
    elif command == "icon" and len(arguments) == 1:
        icon(display, int(arguments[0], 0))
    elif (command == "state" and len(arguments) == 3 and arguments[1] in STATES and
          arguments[2] in ("on", "off")):
        state(display, int(arguments[0], 0), arguments[1], arguments[2] == "on")
    elif command == "close" and len(arguments) == 1:
        close(display, int(arguments[0], 0))
    else:
        sys.exit(__doc__)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
