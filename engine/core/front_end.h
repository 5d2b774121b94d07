// FrontEnd: what the frame loop needs from a window (the desktop one lives in engine/render).
// Headless runs have none: the loop then advances a simulated clock as fast as it can.
#pragma once

namespace engine {

class Engine;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Polls events and feeds input; focus, minimising and the background events pause the app.
    // Returns false when the person asked to quit.
    virtual bool begin_frame(Engine& engine) = 0;
    // Draws the scene and the UI and presents the frame.
    virtual void end_frame(Engine& engine) = 0;
    // Wall-clock seconds, for the frame time.
    virtual double now_seconds() = 0;
};

}  // namespace engine
