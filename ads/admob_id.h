// The ad unit ids of one app (scene data), and the shared remote-configuration flag.
#pragma once
#include <string>

#include "engine/scenes/registry.h"

// Every id starts as an empty string until it is filled in. After the app id, the unit ids come in
// seven groups of three, in the order High, Medium, Low; the names vary in case and underscores,
// so copy them exactly.
struct AdmobId {
    std::string ADMOB_APP_ID;
    std::string ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
    std::string ADMOB_VIDEO_AD_ID_HIGH_ECPM;
    std::string ADMOB_VIDEO_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_VIDEO_AD_ID_LOW_ECPM;
    std::string ADMOB_BANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_BANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_BANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_REWARDED_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Low_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_HIGH_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_LOW_ECPM;

    // Static, because it describes the type's fields to the engine and not the ids held by one
    // object.
    static void reflect(engine::FieldTable<AdmobId>& t);
};

// The flag is an inline static, so all files that include this header share one string. It starts
// as "1", which leaves loads allowed until something writes "0".
struct Constantss {
    // "0" stops interstitial and rewarded loads. Main thread only.
    static inline std::string adsRemoteConfigStatus = "1";
};
