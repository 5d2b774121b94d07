// Screen pixels along each edge of the window that something else has: a shown banner's strip,
// a phone's notch and rounded corners.
#pragma once

namespace engine {

struct EdgeInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const EdgeInsets&) const = default;
};

}  // namespace engine
