/*
 * Turns objects about the vertical axis on every frame, two by a fixed angle and one by an angle
 * scaled with the frame time.
 */
#include "game/missions/turntables.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"

using namespace engine;

// ------------------------------------------------------------------ Rotate

void Rotate::reflect(TypeBuilder<Rotate> t) { t.name("Rotate").field("target", &Rotate::target); }

void Rotate::update() {
    // Half a degree a frame: a full circle takes 720 frames, or 12 s at 60 frames per second.
    if (target) object().rotate_around(target->position(), Vec3::up(), 0.5f);
}

// ------------------------------------------------------------------ RotateCar

void RotateCar::reflect(TypeBuilder<RotateCar> t) { t.name("RotateCar"); }

void RotateCar::update() { object().rotate_around(object().position(), Vec3::up(), 1.0f); }

// ------------------------------------------------------------------ Rotation

void Rotation::reflect(TypeBuilder<Rotation> t) { t.name("Rotation").field("Ambulance", &Rotation::Ambulance); }

void Rotation::update() {
    if (!Ambulance) return;
    object().look_at(Ambulance->position());
    // Turning position and heading by the same angle keeps the object facing the centre. At 25
    // degrees per second a circle takes 14.4 s.
    object().rotate_around(Ambulance->position(), Vec3::up(), 25.0f * engine().time().delta_time);
}
