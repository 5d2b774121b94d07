/*
 * Records the truck's poses during a drive and replays the best kept run as a see-through copy. On
 * its first update() GhostTruck finds the level controller, derives the file name, decodes an
 * earlier recording and builds the copy from the truck's parts. From then on each frame moves the
 * ghost to its pose for the time since START and samples the real truck at even intervals. A
 * recording is written only if it reaches the end of a won run that set a new best time. The
 * encode and decode functions share one byte layout and have to change together.
 */
#include "game/missions/ghost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/material.h"
#include "engine/net/files.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/registry.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/level_common.h"
#include "kits/vehicle/vehicle_controller.h"

using namespace engine;

namespace {

constexpr char magic[4] = {'P', 'K', 'G', 'H'};
// The header holds the magic, version, pose count and interval, four bytes each. Eight floats per
// pose and a closing check sum follow, so 600 poses make 16 + 600 * 32 + 4 = 19220 bytes.
constexpr std::size_t header_bytes = 16, pose_floats = 8, pose_bytes = pose_floats * 4, sum_bytes = 4;
constexpr float max_coordinate = 100000;  // metres from the origin: far past any level
constexpr float max_steer = 90;           // degrees

// The 32-bit FNV-1a hash, used to notice damage. The multiplication is meant to wrap round. Other
// constants would make every file already written fail its check.
std::uint32_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first whatever the machine's own order, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_f32(std::vector<std::uint8_t>& out, float f) { put_u32(out, std::bit_cast<std::uint32_t>(f)); }
std::uint32_t get_u32(std::span<const std::uint8_t> b, std::size_t at) {
    // The caller makes sure four bytes are there. Each byte is widened to unsigned first, as
    // shifting a promoted int by 24 could run into its sign bit.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
float get_f32(std::span<const std::uint8_t> b, std::size_t at) { return std::bit_cast<float>(get_u32(b, at)); }

// f = 0 gives a and f = 1 gives b. The rotation goes through slerp, so it stays a rotation in
// between.
GhostPose mix(const GhostPose& a, const GhostPose& b, float f) {
    return {lerp(a.position, b.position, f), slerp(a.rotation, b.rotation, f), engine::lerp(a.steer, b.steer, f)};
}

bool usable(const GhostPose& p) {
    // The squared length of the quaternion: 0.81 to 1.21 allows a length of 0.9 to 1.1. That
    // leaves room for rounding but turns away zero, which could not be normalized.
    const float q = p.rotation.x * p.rotation.x + p.rotation.y * p.rotation.y + p.rotation.z * p.rotation.z +
                    p.rotation.w * p.rotation.w;
    auto within = [](float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; };
    return within(p.position.x, max_coordinate) && within(p.position.y, max_coordinate) &&
           within(p.position.z, max_coordinate) && std::isfinite(q) && q > 0.81f && q < 1.21f && within(p.steer, max_steer);
}

}  // namespace

GhostPose GhostRecording::at(double t) const {
    if (poses.empty()) return {};
    // Written as negations so that a NaN also lands on the first pose.
    if (!(t > 0) || !(interval > 0)) return poses.front();
    const double k = t / interval;
    // Past the end the ghost stands at its last pose. This also covers a recording of one pose and
    // keeps poses[i + 1] in range.
    if (k >= double(poses.size() - 1)) return poses.back();
    const auto i = static_cast<std::size_t>(k);
    // With an interval of 0.5 s, t = 1.25 gives k = 2.5: halfway between poses 2 and 3.
    return mix(poses[i], poses[i + 1], static_cast<float>(k - double(i)));
}

std::vector<std::uint8_t> encode_ghost(const GhostRecording& r) {
    std::vector<std::uint8_t> out(magic, magic + 4);
    out.reserve(header_bytes + r.poses.size() * pose_bytes + sum_bytes);
    put_u32(out, ghost_format_version);
    put_u32(out, static_cast<std::uint32_t>(r.poses.size()));
    put_f32(out, r.interval);
    // decode_ghost() reads the eight floats back in this same order.
    for (const GhostPose& p : r.poses)
        for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w,
                        p.steer})
            put_f32(out, f);
    // The sum is worked out before its own bytes are appended, so it covers everything in front of
    // it.
    put_u32(out, fnv1a(out));
    return out;
}

std::optional<GhostRecording> decode_ghost(std::span<const std::uint8_t> bytes, std::string& error) {
    const auto fail = [&](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() < header_bytes + sum_bytes)
        return fail("is " + std::to_string(bytes.size()) + " bytes, shorter than any recording");
    if (std::memcmp(bytes.data(), magic, sizeof magic) != 0) return fail("is not a ghost recording");
    // Checked before the other fields, as another version may lay them out differently.
    if (const std::uint32_t v = get_u32(bytes, 4); v != ghost_format_version)
        return fail("is of version " + std::to_string(v) + "; this game reads version " + std::to_string(ghost_format_version));
    const std::uint32_t count = get_u32(bytes, 8);
    // Bounding the count here keeps the size calculation and the resize below small, whatever the
    // bytes say.
    if (count == 0 || count > max_ghost_poses)
        return fail("holds " + std::to_string(count) + " poses; a recording has 1 to " + std::to_string(max_ghost_poses));
    const std::size_t size = header_bytes + count * pose_bytes + sum_bytes;
    // The length has to match exactly: neither a cut-off file nor one with extra bytes passes.
    if (bytes.size() != size)
        return fail("is " + std::to_string(bytes.size()) + " bytes; " + std::to_string(count) + " poses make " +
                    std::to_string(size));
    if (fnv1a(bytes.first(size - sum_bytes)) != get_u32(bytes, size - sum_bytes))
        return fail("does not match its check sum: it is damaged");
    GhostRecording r;
    r.interval = get_f32(bytes, 12);
    // In this form a NaN is refused as well.
    if (!(r.interval >= 0.01f && r.interval <= 1)) return fail("takes its poses at a pace that is not 0.01 to 1 s");
    r.poses.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        float f[pose_floats];
        for (std::size_t j = 0; j < pose_floats; ++j) f[j] = get_f32(bytes, header_bytes + k * pose_bytes + j * 4);
        GhostPose& p = r.poses[k];
        p = {{f[0], f[1], f[2]}, {f[3], f[4], f[5], f[6]}, f[7]};
        if (!usable(p)) return fail("has a pose (" + std::to_string(k) + ") no truck can have");
        // Takes out the small length error that usable() lets through.
        p.rotation = p.rotation.normalized();
    }
    return r;
}

std::string ghost_file_name(std::string_view set, int level) {
    // The set becomes part of a file name, so only plain names are used. An empty result leaves
    // file_ empty, and then nothing is loaded or saved.
    if (!keys::plain_set_name(set) || level < 0) return {};
    return "ghost_" + std::string(set) + "_" + std::to_string(level) + ".bin";
}

void GhostTruck::reflect(TypeBuilder<GhostTruck> t) {
    t.name("GhostTruck")
        .field("opacity", &GhostTruck::opacity)
        .field("tint", &GhostTruck::tint)
        .field("sample_interval", &GhostTruck::sample_interval);
}

void GhostTruck::start() {
    // The same range that decode_ghost() accepts; a pace outside it would write a file that could
    // not be read back.
    if (!(sample_interval >= 0.01f && sample_interval <= 1)) sample_interval = 0.1f;
    taking_.interval = sample_interval;
}

// From the first frame on, when every start has run: the level played is known by then.
void GhostTruck::update() {
    if (!set_up_) {
        // Set before the search, so setup is tried once: without a level controller this object
        // stays idle.
        set_up_ = true;
        LevelController* lc = level_controller(engine());
        if (!lc) return;
        level_ = Ref<LevelController>(lc);
        const std::string name = ghost_file_name(lc->level_set, lc->LevelCheck);
        if (!name.empty() && !engine().data_dir().empty()) file_ = net::join_path(engine().data_dir(), name);
        load();
        if (replay_) build(lc->object());
    }
    LevelController* lc = level_.get();
    if (!lc) return;
    // Zero until START, which keeps the ghost waiting at its first pose.
    const double t = lc->drive_started() ? engine().time().time - lc->started_at() : 0;
    if (replay_ && ghost_) drive(t);
    if (lc->drive_started() && recording_) record(*lc, t);
    // The completion decides on the best time a moment after the ending; a loss keeps nothing.
    if (whole_ && (lc->run_record || lc->ending.shown || !lc->ending.won())) {
        whole_ = false;
        if (lc->run_record && lc->run_record->new_best) save();
    }
}

void GhostTruck::load() {
    if (file_.empty() || !net::file_exists(file_)) return;  // no recording yet: no ghost, nothing to say
    auto refuse = [&](const std::string& why) { log_error("Ghost: " + file_ + " " + why + "; this run has no ghost"); };
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    // Tested before reading, so an oversized file is never taken into memory. If the size cannot
    // be had, the read that follows reports the problem.
    if (!ec && size > header_bytes + max_ghost_poses * pose_bytes + sum_bytes)
        return refuse("is " + std::to_string(size) + " bytes, longer than any recording");
    const auto bytes = net::read_bytes(file_);
    if (!bytes) return refuse("cannot be read");
    std::string why;
    auto recording = decode_ghost(*bytes, why);
    if (!recording) return refuse(why);
    replay_ = std::move(*recording);
}

// A copy of what the truck draws, with its parts' places, and see-through paint.
void GhostTruck::build(Object& truck) {
    Object* root = engine().create_object("GhostTruck");
    root->set_local_scale(truck.local_scale());
    // One ghost material per original, so parts that shared paint still share it. The null key
    // stands for parts without a material.
    std::map<const Material*, std::shared_ptr<Material>> looks;
    auto look = [&](const Material* m) {
        auto& g = looks[m];
        if (g) return g;
        g = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        const Color c = m ? m->color : Color::white();
        constexpr float wash = 0.8f;  // how far the paint goes towards the tint
        // With 0.8, a channel of 1.0 and a tint of 0.5 give 0.6. Opacity is capped at 0.99 so that
        // the paint never becomes fully solid.
        g->color = Color{engine::lerp(c.r, tint.r, wash), engine::lerp(c.g, tint.g, wash), engine::lerp(c.b, tint.b, wash),
                         std::clamp(opacity, 0.0f, 0.99f)};
        g->emission = Color{tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.55f, 1};  // a faint glow of its own, also at night
        g->metallic = 0;
        g->roughness = 1;
        return g;
    };
    // The wheel models the truck's controller turns, and which of them steer.
    std::map<const Object*, Wheel> wheel_of;
    if (auto* vc = truck.get_component<kits::vehicle::VehicleController>()) {
        const auto colliders = vc->wheels();
        // Pairs models with colliders by index and stops at the shorter list. The radius gets a
        // floor of 0.05 because drive() divides by it.
        for (std::size_t i = 0; i < vc->wheel_models.size() && i < colliders.size(); ++i)
            if (vc->wheel_models[i])
                wheel_of[vc->wheel_models[i].get()] = {{}, vc->is_front(*colliders[i]), std::max(colliders[i]->radius, 0.05f), 0};
    }
    // A lambda cannot call itself by name, so it is handed itself as self. Only transforms and
    // mesh renderers are copied, so the ghost gets no colliders or scripts and cannot touch the
    // drive.
    auto copy = [&](auto& self, const Object& from, Object& to) -> void {
        for (const Object* child : from.children()) {
            if (!child->active_self()) continue;  // another wheel style, a hidden part
            Object* c = engine().create_object(child->name(), &to);
            c->set_local_position(child->local_position());
            c->set_local_rotation(child->local_rotation());
            c->set_local_scale(child->local_scale());
            if (const auto* mr = child->get_component<MeshRenderer>()) {
                auto* g = c->add_component<MeshRenderer>();
                g->mesh = mr->mesh;
                g->visible = mr->visible;
                g->casts_shadows = false;
                g->receives_shadows = false;
                g->see_through_shell = true;
                for (const auto& m : mr->materials) g->materials.push_back(look(m.get()));
                if (g->materials.empty()) g->materials.push_back(look(nullptr));
            }
            if (auto it = wheel_of.find(child); it != wheel_of.end()) {
                it->second.object = c->ref();
                // drive() sets a wheel's whole local rotation each frame, so it starts from none.
                c->set_local_rotation(Quat::identity());
                wheels_.push_back(it->second);
            }
            self(self, *child, *c);
        }
    };
    // Begins with the truck's children; the truck object itself lends only its scale.
    copy(copy, truck, *root);
    ghost_ = root->ref();
    // Starting from the first pose keeps the wheels from jumping on the first frame.
    last_ghost_position_ = replay_->at(0).position;
}

// Where the best run was `t` seconds after START, its wheels rolled by the way it went.
void GhostTruck::drive(double t) {
    const GhostPose p = replay_->at(t);
    // The distance moved along the ghost's own heading, negative in reverse; sideways movement
    // rolls nothing.
    const float ahead = dot(p.position - last_ghost_position_, p.rotation * Vec3::forward());
    last_ghost_position_ = p.position;
    ghost_->set_position(p.position);
    ghost_->set_rotation(p.rotation);
    for (Wheel& w : wheels_) {
        if (!w.object) continue;
        // Distance over radius is the angle in radians: 0.5 m on a 0.5 m wheel adds about 57.3
        // degrees. Wrapping keeps the sum small over a long run.
        w.spin = wrap_degrees(w.spin + ahead / w.radius * k_rad2deg);
        // The roll is applied first and the steering second; the other way round, the steering
        // axis would turn with the wheel.
        w.object->set_local_rotation(Quat::angle_axis(w.front ? p.steer : 0, Vec3::up()) *
                                     Quat::angle_axis(w.spin, Vec3::right()));
    }
}

// The truck's pose at each sample time up to `t`, between this frame's and the last, until a
// pose at or past the level's end.
void GhostTruck::record(const LevelController& lc, double t) {
    const Object& truck = lc.object();
    GhostPose now{truck.position(), truck.rotation(), 0};
    if (auto* vc = truck.get_component<kits::vehicle::VehicleController>())
        for (const WheelCollider* w : vc->wheels())
            if (vc->is_front(*w)) {
                // The first front wheel speaks for all of them. Clamping keeps the pose within
                // what usable() accepts on loading.
                now.steer = std::clamp(w->steer_angle, -max_steer, max_steer);
                break;
            }
    if (last_t_ < 0) {  // START: the truck stood here, held, until now
        last_t_ = 0;
        last_pose_ = now;
    }
    const double end = lc.ending.ended() ? lc.ending.at - lc.started_at() : -1;
    for (;;) {
        // Multiplied out from the count rather than summed, so rounding does not build up. A slow
        // frame may owe several samples, and the loop takes them all.
        const double at = taking_.interval * double(taking_.poses.size());
        if (at > t) break;
        if (taking_.poses.size() >= max_ghost_poses) {  // longer than any drive can be: not kept
            recording_ = false;
            return;
        }
        // The sample's share of the way between two frames: with frames at 0.18 and 0.22 s, the
        // sample at 0.2 s gets 0.5. When no time has passed, 1 avoids dividing by zero.
        const float f = t > last_t_ ? static_cast<float>(std::clamp((at - last_t_) / (t - last_t_), 0.0, 1.0)) : 1.0f;
        taking_.poses.push_back(mix(last_pose_, now, f));
        if (end >= 0 && at >= end) break;  // a pose at or past the end: the run is whole
    }
    last_t_ = t;
    last_pose_ = now;
    // The last sample usually falls just after the ending, so recording goes on for the frame or
    // more it takes to reach it.
    if (end < 0 || taking_.duration() < end) return;
    recording_ = false;
    whole_ = true;
}

void GhostTruck::save() {
    // A failed write is logged and not tried again, since update() has already cleared whole_.
    if (file_.empty()) return;
    if (net::write_bytes(file_, encode_ghost(taking_)))
        log_info("Ghost: the new best run is kept in " + file_);
    else
        log_error("Ghost: cannot write " + file_ + "; the new best run keeps no ghost");
}
