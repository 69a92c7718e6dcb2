// floor_x11: the least X11 program that shows a run's frames as the program sends them
// there: an 800 x 600 window, one MIT-SHM image as its picture, and per frame the
// recording's rectangles copied into the image, one XShmPutImage each, and one XSync,
// then the rest of the 60 Hz frame slept out. It reads no input and handles no event
// after the window is mapped. The first frame of the recording is shown once, the others
// in a loop, until SIGINT or SIGTERM; it then prints "frames N seconds S".
//
//   floor_x11 RECORDING

#include "bench/floor/FloorClock.h"
#include "bench/floor/RectRecording.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <string>

namespace
{
int Fail(const std::string& why)
{
    std::fprintf(stderr, "floor_x11: %s\n", why.c_str());
    return 1;
}

// The shared image, attached to the server; null where the server has no MIT-SHM or
// the image is not of 32 bits a pixel (the recording's).
XImage* SharedImage(Display* display, int width, int height, XShmSegmentInfo* segment)
{
    if (!XShmQueryExtension(display))
        return nullptr;
    const int screen = DefaultScreen(display);
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                                    nullptr, segment, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
    if (!image || image->bits_per_pixel != 32)
    {
        if (image)
            XDestroyImage(image);
        return nullptr;
    }
    segment->shmid = shmget(IPC_PRIVATE,
                            static_cast<std::size_t>(image->bytes_per_line) *
                                static_cast<std::size_t>(image->height),
                            IPC_CREAT | 0600);
    void* memory = segment->shmid >= 0 ? shmat(segment->shmid, nullptr, 0) : nullptr;
    if (memory == nullptr || memory == reinterpret_cast<void*>(-1))
    {
        if (segment->shmid >= 0)
            shmctl(segment->shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return nullptr;
    }
    segment->shmaddr = image->data = static_cast<char*>(memory);
    segment->readOnly = False;
    XShmAttach(display, segment);
    XSync(display, False);
    // The segment goes once both sides have let go of it.
    shmctl(segment->shmid, IPC_RMID, nullptr);
    return image;
}
}

int main(int argc, char** argv)
{
    RectRecording recording;
    std::string problem;
    if (!recording.ReadArguments(argc, argv, "floor_x11", &problem))
        return Fail(problem);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("cannot open the X display");
    const int screen = DefaultScreen(display);
    const int width = recording.Width();
    const int height = recording.Height();
    // Where SDL puts a window asked for in the centre.
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), (DisplayWidth(display, screen) - width) / 2,
        (DisplayHeight(display, screen) - height) / 2, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, 0, BlackPixel(display, screen));
    XStoreName(display, window, "Flock floor");
    XShmSegmentInfo segment{};
    XImage* image = SharedImage(display, width, height, &segment);
    if (!image)
        return Fail("the X server offers no MIT-SHM image of 32 bits a pixel");
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event{};
    do
        XNextEvent(display, &event);
    while (event.type != MapNotify);
    XSelectInput(display, window, NoEventMask);

    const auto stride = static_cast<std::size_t>(image->bytes_per_line);
    auto* pixels = reinterpret_cast<std::uint8_t*>(image->data);
    const auto& frames = recording.Frames();
    FloorClock::CatchEnd();
    const timespec started = FloorClock::Now();
    FloorClock::Pacer pacer;
    pacer.Start();
    std::uint64_t shown = 0;
    for (std::size_t next = 0; !FloorClock::EndAsked();
         next = next + 1 < frames.size() ? next + 1 : (frames.size() > 1 ? 1 : 0))
    {
        const RectRecording::Frame& frame = frames[next];
        recording.Apply(frame, pixels, stride);
        for (const RectRecording::Rect& rect : frame.rects)
            XShmPutImage(display, window, gc, image, rect.x, rect.y, rect.x, rect.y,
                         static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
                         False);
        if (!frame.rects.empty())
            XSync(display, False);
        ++shown;
        pacer.Sleep();
    }
    FloorClock::Report(shown, started);
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
