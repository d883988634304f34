/*
 * Keeps one output size for the whole program in two integers, which start at the headless default
 * and which SetSize never lets drop below 1.
 */
#include "engine/input/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int s_width = Screen::DEFAULT_WIDTH;
int s_height = Screen::DEFAULT_HEIGHT;
} // namespace

int Screen::Width() {
    return s_width;
}
int Screen::Height() {
    return s_height;
}

void Screen::SetSize(int width, int height) {
    s_width = std::max(width, 1);
    s_height = std::max(height, 1);
}

void Screen::Reset() {
    s_width = DEFAULT_WIDTH;
    s_height = DEFAULT_HEIGHT;
}

} // namespace engine
