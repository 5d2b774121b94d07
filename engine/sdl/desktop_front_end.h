// The desktop front end: an SDL2 window with an OpenGL 3.3 core context, or OpenGL ES 3.0 when
// asked for or when no core context can be made (GLEW, SDL's loader for what GLEW misses), the scene
// drawn by GlRenderer from the active camera, the UI laid out in Dear ImGui draw lists (its
// SDL2 back end for input) and drawn by UiGlRenderer, and an SDL2_mixer sound device.
//
// Implements for the frame loop:
//   - events: quit, window resize (the UI canvas follows), focus loss / gain as app pause /
//     resume, mouse as touch (pointer 0) and real touches, keyboard and gamepads to the input;
//   - the engine's Overlay drawn above the UI; a press on an overlay box (or any press while a
//     modal one is up) goes to the overlay only;
//   - UI capture: a press that lands on a UI element goes to the UI only, not to the game;
//   - a screenshot of the current frame as PNG.
// Without a display, make_desktop_front_end writes one line and returns null: the game then
// runs headless on the same code path.
#pragma once
#include <memory>
#include <string>

#include "engine/core/front_end.h"
#include "engine/gl/gl_renderer.h"  // FramePart
#include "engine/gl/ui_fonts.h"

namespace engine {

class Engine;

struct DesktopOptions {
    int width = 1280;  // pixels
    int height = 720;
    std::string title = "Pickup";
    bool vsync = true;
    bool gles = false;  // an OpenGL ES 3.0 context rather than 3.3 core
    bool open_audio = true;
    // Outlined texts are drawn from textures baked once; off draws them copy by copy.
    bool bake_outlined_text = true;
    UiFonts::Files fonts = UiFonts::default_files();
};

std::unique_ptr<FrontEnd> make_desktop_front_end(const DesktopOptions& options = {});

// Draws the engine's current state once more and writes it as a PNG (the last frame, as the
// window shows it). False when `front_end` is not a desktop one or the file cannot be written.
bool write_screenshot(FrontEnd& front_end, Engine& engine, const std::string& path);

// Returns once the frames handed to the window have been drawn (start-up timing, benchmarks).
void wait_until_shown(FrontEnd& front_end);

// Leaves the given FramePart bits (gl_renderer.h) out of every later frame (0: draw everything).
void leave_out(FrontEnd& front_end, unsigned parts);

}  // namespace engine
