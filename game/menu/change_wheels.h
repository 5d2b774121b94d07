// ChangeWheels: on every drivable pickup, in the garage and in the level. When the pickup is
// enabled it puts on the wheel style and flag saved for it, and half a second later (once the
// vehicle's wheels exist in the physics world) its saved suspension. The menu's customization
// handlers act on the pickup enabled last, through `instance`.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/media/material.h"
#include "engine/scenes/reflect.h"

class ChangeWheels : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ChangeWheels> t);

    // One model per wheel style and corner, index = style; the four lists run in parallel.
    std::vector<engine::Ref<engine::Object>> Fl_Wheels, Fr_Wheels, Rl_Wheels, Rr_Wheels;
    std::string Vehicle;  // "PIckUp1".."PIckUp3": prefixes this pickup's saved keys
    engine::Ref<engine::Object> Flag;
    std::shared_ptr<engine::Material> Flag_Material;  // its main texture is a strip of flags

    // The pickup enabled most recently in this engine.
    static engine::Ref<ChangeWheels>& instance(engine::Engine& e) { return e.local<ChangeWheels, engine::Ref<ChangeWheels>>(); }

    // Horizontal texture offset of flags 1..5 on the strip.
    static constexpr float flag_offsets[5] = {0.665f, 0.332f, 0.38f, 0.0475f, 0.522f};

    void on_enable() override;

    void Default_Wheels();
    void Default_Flag();
    void Change_Wheel(int num);
    void Change_Flag(int num);
    void SetFront_RearSuspensionDistances();
    void Set_Wheel_Pref(int num);
    void Set_Flag_Pref(int num);
    void Set_FrontSusp_Pref(float num);
    void Set_RearSusp_Pref(float num);
    float Get_FrontSusp_Pref() const;
    float Get_RearSusp_Pref() const;
};
