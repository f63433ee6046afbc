#pragma once

#include <regex>
#include <string>

using Display = struct _XDisplay;

// Looks at an X display from inside the benchmark: a poll costs a few requests to the server,
// where starting xdotool and ImageMagick's import for it took about 17 ms, more than the
// differences the start-up benchmark measures.
class XWindowWatch {
public:
    explicit XWindowWatch(const std::string& display);
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;

    // A viewable window whose title matches, or 0.
    unsigned long find(const std::regex& title) const;
    // The lowest brightness (0 black to 1 white) of the pixels in a rectangle of `window`;
    // 1 when the window is gone or smaller.
    double darkest(unsigned long window, int x, int y, int width, int height) const;

private:
    unsigned long findUnder(unsigned long parent, const std::regex& title) const;
    std::string titleOf(unsigned long window) const;

    Display* display_;
    // Asked for once: each poll reads the title of every window on the display.
    unsigned long netWmName_;
    unsigned long utf8String_;
};
