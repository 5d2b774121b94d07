// DrivableArea: on a level's root, the part of the world the level is played in: the ground
// within `margin` metres of its course (the road and the route, as lines on the ground) and
// above `floor`. The level controllers fail the level when the truck is outside it.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"

class DrivableArea : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<DrivableArea> t);

    std::vector<std::vector<engine::Vec2>> paths;  // polylines of (x, z) points, world metres
    float margin = 50;                             // metres either side of a path
    float floor = -5;                              // world height in metres below which the truck has fallen

    // Empty when `p` lies inside; else why not, as the failure panel says it.
    std::string_view outside(engine::Vec3 p) const;

    static constexpr std::string_view left_text = "You left the course";
    static constexpr std::string_view fell_text = "You fell off the course";
};
