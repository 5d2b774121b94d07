// The three handlers' file utilities: the same operations over their own file names.
// Each works in the data folder it is made with (the engine's data folder).
#pragma once
#include <string>

#include "promo/promo_files.h"

class Utils : public promo::PromoFileUtils {
public:
    explicit Utils(std::string dataDir)
        : PromoFileUtils(std::move(dataDir), {"Quorlex_MoreApps.json", "MoreAppIcon_"}) {}
};

class NativeAdsUtils : public promo::PromoFileUtils {
public:
    explicit NativeAdsUtils(std::string dataDir)
        : PromoFileUtils(std::move(dataDir), {"Quorlex_NativeAds.json", "NativeAds_"}) {}
};

class SelfCrossPromoUtils : public promo::PromoFileUtils {
public:
    explicit SelfCrossPromoUtils(std::string dataDir)
        : PromoFileUtils(std::move(dataDir), {"Quorlex_SelfCrossPromo.json", "SelfCrossPromo_"}) {}
};
