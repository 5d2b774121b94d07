/*
 * Turns a numbered ad event into a text name and writes it to the engine log. A table indexed by
 * event number is filled once, on first use, from compact runs plus a few single names. GA_Log
 * looks the number up and passes a found name to LogGAEvent; an empty slot means nothing is
 * written. Slot numbers follow the enum's order, so moving a member would shift names onto other
 * events.
 */
#include "ads/ad_events.h"

#include <array>

#include "engine/core/log.h"
#include "engine/scenes/registry.h"

namespace {

// Names are "Admob_" + format + "_" + step + "_" + tier letter + ending, laid out in runs of
// three members (High, Medium, Low); a run may be cut short.
struct Run {
    int first;
    const char* format;
    const char* step;
    int members = 3;
    const char* ending = "_Ecpm";
};

constexpr int named_values = 206;  // GA_Log looks up 0..205; 206 has no entry

std::array<std::string, named_values> build_names() {
    std::array<std::string, named_values> n{};
    const Run runs[] = {
        {2, "iAd", "Request"},       {5, "vAd", "Request"},      {8, "rAd", "Request"},
        {17, "iAd", "Loaded"},       {20, "vAd", "Loaded", 3, "_ECPM"}, {23, "rAd", "Loaded", 1},
        {32, "iAd", "ShowCall"},     {35, "vAd", "ShowCall"},    {38, "rAd", "ShowCall"},
        {47, "iAd", "WillDisplay"},  {50, "vAd", "WillDisplay"}, {53, "rAd", "WillDisplay"},
        {62, "iAd", "Displayed"},    {65, "vAd", "Displayed"},   {68, "rAd", "Displayed"},
        {77, "iAd", "NoInventory"},  {80, "vAd", "NoInventory"}, {83, "rAd", "NoInventory"},
        {92, "rAd", "Started"},      {95, "rAd", "Reward", 2},
        {110, "iAd", "Closed"},      {113, "vAd", "Closed"},     {116, "rAd", "Closed"},
    };
    const char tiers[] = {'H', 'M', 'L'};
    // {2, "iAd", "Request"} fills slots 2, 3 and 4, starting with Admob_iAd_Request_H_Ecpm. More
    // than three members would read past `tiers`.
    auto put = [&](const Run& r) {
        for (int i = 0; i < r.members; ++i)
            n[r.first + i] = std::string("Admob_") + r.format + "_" + r.step + "_" + tiers[i] + r.ending;
    };
    for (const Run& r : runs) put(r);
    // Four banner formats per step, three tiers each.
    const char* banners[] = {"SB", "AB", "SMB", "MB"};
    const char* banner_steps[] = {"Request", "ShowCall", "Loaded", "NoInventory", "Displayed"};
    // s = 1, b = 2 gives 128 + 12 + 6 = 146, ShowSmallSmartBanner_H_Ecpm, so both arrays must keep
    // the enum's order.
    for (int s = 0; s < 5; ++s)
        for (int b = 0; b < 4; ++b) put({128 + s * 12 + b * 3, banners[b], banner_steps[s]});
    n[0] = "Admob_Initializing";
    n[1] = "Admob_Initialized";
    n[101] = "Admob_iAd_Clicked";
    n[102] = "Admob_vAd_Clicked";
    n[103] = "Admob_rAd_Clicked";
    n[125] = "Admob_Adapters_Initialized";
    n[126] = "Admob_Adapters_NotInitialized";
    n[127] = "Admob_rAd_RewardFailedToShow";
    return n;
}

const std::array<std::string, named_values>& names() {
    static const auto table = build_names();
    return table;
}

}  // namespace

void AdmobGA_Helper::reflect(engine::TypeBuilder<AdmobGA_Helper> t) { t.name("AdmobGA_Helper"); }

const std::string& AdmobGA_Helper::EventName(AdmobGAEvents log) {
    static const std::string none;
    int v = static_cast<int>(log);
    // Values outside the table, 206 included, get the static empty string, so the returned
    // reference stays valid.
    return v >= 0 && v < named_values ? names()[v] : none;
}

void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
    // Must precede the lookup: slot 205 is empty, so the name path would write nothing.
    if (log == AdmobGAEvents::InterstialOffline) {
        engine::log_info("QZ >> Admob_iad_ShowCall_Offline");
        return;
    }
    const std::string& name = EventName(log);
    if (!name.empty()) LogGAEvent(name);
}

void AdmobGA_Helper::LogGAEvent(const std::string& log) { engine::log_info(log); }
