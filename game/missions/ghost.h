// The ghost truck of the timed drives: the player's best run of the level, driven again beside
// them. While the player drives, their truck's pose is taken ten times a second from START; a
// win that is the level's new best replaces the level's recording, one small file in the data
// folder. A level with a recording shows it as a see-through copy of the player's truck that
// is drawn and never simulated (no body, no colliders), its front wheels turned as they were
// and every wheel spun by the distance it covers.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class LevelController;

struct GhostPose {
    engine::Vec3 position;
    engine::Quat rotation;
    float steer = 0;  // degrees the front wheels are turned, + to the right
};

// Poses at 0, interval, 2 interval, ... scaled seconds after START (the clock the level's own
// events keep, so an advertisement break holds the ghost where it held the truck).
struct GhostRecording {
    float interval = 0.1f;
    std::vector<GhostPose> poses;

    double duration() const { return poses.empty() ? 0 : interval * double(poses.size() - 1); }
    // The pose `t` seconds after START, between the two taken around it; the first before the
    // start and the last after the end, where the ghost stands at the finish.
    GhostPose at(double t) const;
};

// The file: "PKGH", then little-endian u32 version, u32 pose count, f32 interval, per pose
// eight f32 (position x y z, rotation x y z w, steer), and a u32 FNV-1a of every byte before
// it. A file is used only when it is exactly that long for its count, of this version, its
// check sum holds and every value is a pose a truck can have.
inline constexpr std::uint32_t ghost_format_version = 1;
inline constexpr std::size_t max_ghost_poses = 6000;  // ten minutes at ten a second, past any limit
std::vector<std::uint8_t> encode_ghost(const GhostRecording& recording);
// nullopt, with `error` saying why, for bytes that are not a whole recording.
std::optional<GhostRecording> decode_ghost(std::span<const std::uint8_t> bytes, std::string& error);

// "ghost_timed_3.bin"; empty for a set name that is not a plain word (it makes a file name).
std::string ghost_file_name(std::string_view set, int level);

class GhostTruck : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<GhostTruck> t);

    float opacity = 0.45f;                   // 0 invisible .. 1 solid
    engine::Color tint{0.62f, 0.85f, 1, 1};  // the colour the truck's paint is washed towards
    float sample_interval = 0.1f;            // scaled seconds between recorded poses

    void start() override;
    void update() override;

    // The run shown, null when the level has no usable recording.
    const GhostRecording* replay() const { return replay_ ? &*replay_ : nullptr; }
    // The ghost's root object (the copy of the truck); null without a replay.
    engine::Object* ghost() const { return ghost_.get(); }
    // The data folder's file of the level played; empty when there is none to use.
    const std::string& file() const { return file_; }

private:
    void load();
    void build(engine::Object& truck);
    void record(const LevelController& level, double t);
    void save();
    void drive(double t);

    engine::Ref<LevelController> level_;  // on the player's truck, which is recorded
    engine::Ref<engine::Object> ghost_;
    struct Wheel {
        engine::Ref<engine::Object> object;
        bool front = false;
        float radius = 0.4f;  // metres
        float spin = 0;       // degrees it has turned
    };
    std::vector<Wheel> wheels_;
    std::string file_;
    std::optional<GhostRecording> replay_;
    GhostRecording taking_;
    GhostPose last_pose_;  // the truck's pose at the last frame, for the poses between frames
    double last_t_ = -1;   // its time after START; -1 before the first
    engine::Vec3 last_ghost_position_;
    bool set_up_ = false;
    bool recording_ = true;
    bool whole_ = false;  // the recording reaches the end of the run
};
