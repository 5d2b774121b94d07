/*
 * Registers five of the gauge's members as named fields, leaving scratch_ out.
 */
#include "engine/gauge.h"

void Gauge::reflect(TypeBuilder<Gauge> t) {
    t.field("reach", &Gauge::reach)
        .field("level", &Gauge::level)
        .field("needle", &Gauge::needle)
        .field("tilt", &Gauge::tilt)
        .field("lit", &Gauge::lit);
}
