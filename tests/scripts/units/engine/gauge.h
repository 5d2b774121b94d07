// A planted component for scripts/check_field_units.py: `reach` says its unit, `level` its
// range through the comment heading its group, `tilt` neither, and `scratch_` is no scene field.
#pragma once

class Gauge : public Component {
public:
    static void reflect(TypeBuilder<Gauge> t);

    float reach = 2;  // metres
    // Both 0..1 of the dial.
    float level = 0;
    float needle = 0;

    float tilt = 0;
    bool lit = false;
    float scratch_ = 0;
};
