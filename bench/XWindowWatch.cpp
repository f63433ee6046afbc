/*
 * Holds one connection to an X display and answers two questions over it: which viewable window
 * has a matching title, and how dark the darkest pixel in part of a window is. The search walks
 * the window tree down from the root, and the id it returns is what the pixel query takes. Only
 * the connection and two atoms are kept between calls, so a window may vanish at any point; the
 * error handler then lets the failed request come back as "not there".
 */
#include "bench/XWindowWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>

namespace {

// A window may go between finding it and asking about it: the request then fails, and the
// answer is "not there".
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

double brightness(unsigned long pixel, const XImage& image) {
    // Moves a channel down to bit 0 and scales it by its largest value: with mask 0xff00 the shift
    // is 8, and pixel 0x8000 gives 0x80 / 0xff, about 0.5.
    const auto channel = [pixel](unsigned long mask) {
        const int shift = __builtin_ctzl(mask);
        return static_cast<double>((pixel & mask) >> shift) / static_cast<double>(mask >> shift);
    };
    return (channel(image.red_mask) + channel(image.green_mask) + channel(image.blue_mask)) / 3;
}

}  // namespace

XWindowWatch::XWindowWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) throw std::runtime_error("cannot open display " + display);
    // The handler holds for the whole process. Xlib's default one exits the program on a failed
    // request.
    XSetErrorHandler(ignoreErrors);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
}

XWindowWatch::~XWindowWatch() { XCloseDisplay(display_); }

unsigned long XWindowWatch::find(const std::regex& title) const {
    return findUnder(DefaultRootWindow(display_), title);
}

unsigned long XWindowWatch::findUnder(unsigned long parent, const std::regex& title) const {
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, parent, &root, &parentOfParent, &children, &count) == 0) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // An unviewable window is skipped with its whole subtree, which loses nothing: a window is
        // viewable only if its ancestors are mapped.
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        found = std::regex_search(titleOf(children[i]), title) ? children[i]
                                                               : findUnder(children[i], title);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The title as the window manager shows it: _NET_WM_NAME in UTF-8, else WM_NAME.
std::string XWindowWatch::titleOf(unsigned long window) const {
    Atom type = 0;
    int format = 0;
    unsigned long length = 0, after = 0;
    unsigned char* value = nullptr;
    std::string title;
    // The limit of 1024 counts 32-bit units, so up to 4096 bytes of title are read.
    if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8String_, &type,
                           &format, &length, &after, &value) == Success &&
        value != nullptr) {
        title.assign(reinterpret_cast<const char*>(value), length);
        XFree(value);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

double XWindowWatch::darkest(unsigned long window, int x, int y, int width, int height) const {
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // White reads as "nothing drawn yet", so a caller waiting for dark pixels keeps polling.
    if (image == nullptr) return 1;
    double lowest = 1;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            lowest = std::min(lowest, brightness(XGetPixel(image, column, row), *image));
    XDestroyImage(image);
    return lowest;
}
