// AdmobAdsManager: the small, small adaptive and medium banners: their records, loads and view
// events (their show and hide operations are in banner_show.cpp).

#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"
#include "ads/waterfall.h"
#include "engine/core/log.h"

using E = AdmobGAEvents;
using ads_sdk::AdPosition;

// Readiness belongs to the format, not to a tier: an accepted fill on any tier sets the flag, and
// an accepted no-fill clears it.
bool AdmobAdsManager::IsSmallBannerReady() { return isSmallBannerLoaded; }
bool AdmobAdsManager::IsSmallAdaptiveBannerReady() { return isSmallAdaptiveBannerLoaded; }
bool AdmobAdsManager::IsMediumBannerReady() { return isMediumBannerLoaded; }
bool AdmobAdsManager::IsSmallSmartBannerReady() { return false; }  // never created

// ------------------------------------------------------------------ loads

void AdmobAdsManager::LoadSmallBanner() {
    // The position is just where the view is created. It stays hidden until ShowBanner or a
    // take-over moves it to where it is wanted.
    if (MayLoad(Def(Format::SmallBanner))) LoadBanner(Format::SmallBanner, ads_sdk::AdSize::banner(), AdPosition::top);
}

void AdmobAdsManager::LoadSmallAdaptiveBanner() {
    // The adaptive size is worked out from the configured screen width at load time, so a view
    // keeps the width it was created with.
    if (MayLoad(Def(Format::SmallAdaptiveBanner)))
        LoadBanner(Format::SmallAdaptiveBanner, ads_sdk::AdSize::anchored_adaptive(sdk().config().screen_width),
                   AdPosition::top);
}

void AdmobAdsManager::LoadMediumBanner() {
    if (MayLoad(Def(Format::MediumBanner)))
        LoadBanner(Format::MediumBanner, ads_sdk::AdSize::medium_rectangle(), AdPosition::bottom_left);
}

// ------------------------------------------------------------------ the three banner formats

const AdmobAdsManager::BannerKind& AdmobAdsManager::Banner(Format f) {
    using M = AdmobAdsManager;
    // Arrays are indexed by the tier's integer value, High 0, Medium 1, Low 2, so their order
    // matters. A null line means nothing is logged. The small banner keeps its tier on a click and
    // goes to High after any close, unlike the other two formats: a closed Low small banner gives
    // High, a closed Low adaptive one gives Start.
    static const BannerKind small = {
        .views = {&M::SmallBanner_High_ECPM, &M::SmallBanner_Medium_ECPM, &M::SmallBanner_Low_ECPM},
        .loaded = [](M&) -> bool& { return isSmallBannerLoaded; },
        .take_over = &M::smallBannerTakeOver_,
        .show_event = E::ShowSmallBanner_H_Ecpm,
        .will_display = {"QZ >> Admob:smallBanner:WillDisplay", "QZ >> Admob:smallBanner:WillDisplay_M_Ecpm",
                         "QZ >> Admob:smallBanner:WillDisplay_L_Ecpm"},
        .show_error = "Small Banner Error: ",
        .loaded_line = {"SmallBanner_High_ECPM view loaded an ad with response : ",
                        "Banner view loaded an ad with response : ", nullptr},
        .failed_error = {nullptr, "SmallBanner_Medium_Ecpm view failed to load an ad with error : ", nullptr},
        .clicked_line = {"SmallBanner_High_Ecpm view was clicked.", "SmallBanner_Medium_Ecpm view was clicked.",
                         "SmallBanner_Low_ECPM view was clicked."},
        .closed_line = {nullptr, "SmallBanner_Medium_Ecpm view full screen content closed.", nullptr},
        .clicked = {{"QZ >> Admob:smallBanner:Displayed_H_Ecpm", "QZ >> Admob:smallBanner:Displayed_M_Ecpm",
                     "QZ >> Admob:smallBanner:Displayed_L_Ecpm"},
                    {E::SmallBannerDisplayed_H_Ecpm, E::SmallBannerDisplayed_M_Ecpm, E::SmallBannerDisplayed_L_Ecpm},
                    false,
                    {TierAfter::Keep, TierAfter::Keep, TierAfter::Keep}},
        .closed = {{"QZ >> Admob:smallBanner:Closed_H_Ecpm", "QZ >> Admob:smallBanner:Closed_M_Ecpm",
                    "QZ >> Admob:smallBanner:Closed_L_Ecpm"},
                   {E::SmallBannerClosed_H_Ecpm, E::SmallBannerClosed_M_Ecpm, E::SmallBannerClosed_L_Ecpm},
                   false,
                   {TierAfter::High, TierAfter::High, TierAfter::High}},
    };
    // The adaptive banner's Medium click writes no line; its close line has no tier.
    static const BannerKind adaptive = {
        .views = {&M::SmallAdaptiveBannerhighEcpm, &M::SmallAdaptiveBannerMediumEcpm, &M::SmallAdaptiveBannerLowEcpm},
        .loaded = [](M& m) -> bool& { return m.isSmallAdaptiveBannerLoaded; },
        .take_over = &M::adaptiveBannerTakeOver_,
        .show_event = E::ShowSmallAdaptiveBanner_H_Ecpm,
        .will_display = {"QZ >> Admob:smallAdaptiveBanner:WillDisplay_H_Ecpm",
                         "QZ >> Admob:smallAdaptiveBanner:WillDisplay_M_Ecpm",
                         "QZ >> Admob:smallAdaptiveBanner:WillDisplay_L_Ecpm"},
        .not_loaded_line = "QZ >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm",
        .show_error = "Small Adaptive Banner Error: ",
        .hide_line_per_view = true,
        .clicked = {{"QZ >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm", nullptr,
                     "QZ >> Admob:smallAdaptiveBanner:Displayed_L_Ecpm"},
                    {E::SmallAdaptiveBannerDisplayed_H_Ecpm, E::SmallAdaptiveBannerDisplayed_M_Ecpm,
                     E::SmallAdaptiveBannerDisplayed_L_Ecpm},
                    false,
                    {TierAfter::High, TierAfter::Keep, TierAfter::Start}},
        .closed = {{"QZ >> Admob:smallAdaptiveBanner:Closed", "QZ >> Admob:smallAdaptiveBanner:Closed",
                    "QZ >> Admob:smallAdaptiveBanner:Closed"},
                   {E::SmallAdaptiveBannerClosed_H_Ecpm, E::SmallAdaptiveBannerClosed_M_Ecpm,
                    E::SmallAdaptiveBannerClosed_L_Ecpm},
                   false,
                   {TierAfter::High, TierAfter::Start, TierAfter::Start}},
    };
    // The one kind that remembers its placement, which ShowBanner records and the app-open steps
    // use to put it back. Its tier moves match the adaptive banner's: a click on Low goes to
    // Start, one on Medium keeps the tier.
    static const BannerKind medium = {
        .views = {&M::MediumBannerHighEcpm, &M::MediumBannerMediumEcpm, &M::MediumBannerLowEcpm},
        .loaded = [](M&) -> bool& { return isMediumBannerLoaded; },
        .take_over = &M::mediumBannerTakeOver_,
        .show_event = E::ShowMediumBanner_H_Ecpm,
        .will_display = {"QZ >> Admob:mediumBanner:WillDisplay_H_Ecpm", "QZ >> Admob:mediumBanner:WillDisplay_M_Ecpm",
                         "QZ >> Admob:mediumBanner:WillDisplay_L_Ecpm"},
        .not_loaded_line = "QZ >> Admob:mediumBanner:AdNotLoaded",
        .remembers_placement = true,
        .show_error = "Medium Banner Error: ",
        .clicked = {{"QZ >> Admob:mediumBanner:Displayed_H_Ecpm", "QZ >> Admob:mediumBanner:Displayed_M_Ecpm",
                     "QZ >> Admob:mediumBanner:Displayed_L_Ecpm"},
                    {E::MediumBannerDisplayed_H_Ecpm, E::MediumBannerDisplayed_M_Ecpm, E::MediumBannerDisplayed_L_Ecpm},
                    false,
                    {TierAfter::High, TierAfter::Keep, TierAfter::Start}},
        .closed = {{"QZ >> Admob:mediumBanner:Closed", "QZ >> Admob:mediumBanner:Closed", "QZ >> Admob:mediumBanner:Closed"},
                   {E::MediumBannerClosed_H_Ecpm, E::MediumBannerClosed_M_Ecpm, E::MediumBannerClosed_L_Ecpm},
                   false,
                   {TierAfter::High, TierAfter::Start, TierAfter::Start}},
    };
    // Any format other than the two small ones gets the medium record, so call this with banner
    // formats only.
    return f == Format::SmallBanner ? small : f == Format::SmallAdaptiveBanner ? adaptive : medium;
}

// Starts one request on the tier BeginLoad picks. BeginLoad also fills in the serial, which the
// handlers hand back with the answer so that it can be matched to this request.
void AdmobAdsManager::LoadBanner(Format f, ads_sdk::AdSize size, AdPosition pos) {
    const Waterfall& w = Def(f);
    std::uint64_t serial = 0;
    const Tier t = BeginLoad(w, serial);
    // Nothing to load; this must come before the tier is used as an array index.
    if (t == Tier::None) return;
    auto view = sdk().create_banner(ADMOB_ID.*w.units[static_cast<int>(t)], size, pos);
    // Replaces the tier's earlier view. Handlers of that view hold it weakly, so they cope if it
    // is gone.
    this->*Banner(f).views[static_cast<int>(t)] = view;
    // The handlers go on before load(), so no answer can arrive without them.
    BindBanner(f, t, serial, view);
    view->load({});
    view->hide();  // it stays hidden until a show operation
}

// ------------------------------------------------------------------ view events

void AdmobAdsManager::LeaveScreenOnFailure(std::optional<AdPosition>& takeOver,
                                           const std::shared_ptr<ads_sdk::BannerView>& failed) {
    // A hidden view has no place to pass on, and a position saved earlier survives. If a visible
    // High banner at the top fails, top is saved; if the hidden Medium view then fails too, top is
    // still there for Low.
    if (!failed || !failed->visible()) return;
    // Read before the hide, so the place is taken while the view still stands there.
    takeOver = failed->position();
    failed->hide();  // an empty frame helps nobody
}

void AdmobAdsManager::TakeOverOnLoad(std::optional<AdPosition>& takeOver, const std::shared_ptr<ads_sdk::BannerView>& filled) {
    // Without a waiting position the filled view stays hidden until a show operation. With one it
    // is shown there, and the position is then used up, so a later fill does not show itself.
    if (!takeOver || !filled) return;
    filled->hide();
    filled->show();
    filled->set_position(*takeOver);
    takeOver.reset();
}

// Connects a view's events to the waterfall. Format, tier and serial are captured now, so an
// answer is credited to the request that caused it even if the current tier has moved since.
void AdmobAdsManager::BindBanner(Format f, Tier t, std::uint64_t serial, const std::shared_ptr<ads_sdk::BannerView>& view) {
    auto post = Poster();
    const int i = static_cast<int>(t);
    // The view stores these handlers; a shared pointer inside them would make the view own itself
    // and never be freed.
    std::weak_ptr<ads_sdk::BannerView> weak = view;
    ads_sdk::BannerHandlers h;
    h.on_loaded = [post, this, f, t, i, serial, weak] {
        post([this, f, t, i, serial, weak] {
            const BannerKind& k = Banner(f);
            auto v = weak.lock();
            // Logged before the answer is checked, so even a refused answer leaves its line; the
            // response text is empty when the view is gone.
            if (k.loaded_line[i]) Logging::Log(k.loaded_line[i] + (v ? v->response_info().text() : std::string()));
            // A refused answer must change neither the loaded flag nor the take-over position.
            if (!AnswerFilled(Def(f), t, serial)) return;
            k.loaded(*this) = true;
            TakeOverOnLoad(this->*k.take_over, v);
        });
    };
    h.on_failed = [post, this, f, t, i, serial, weak](ads_sdk::AdError e) {
        post([this, f, t, i, serial, weak, e] {
            const BannerKind& k = Banner(f);
            if (k.failed_error[i]) engine::log_error(k.failed_error[i] + e.text());
            // The cleanup runs inside AnswerNoFill, ahead of the next tier's load. The position
            // has to be saved by then, or the next fill would not know where to stand. It captures
            // by reference, so it must not be kept beyond the call.
            AnswerNoFill(Def(f), t, serial, e.text(), [&] {
                LeaveScreenOnFailure(this->*k.take_over, weak.lock());
                k.loaded(*this) = false;  // before the next tier's load tests it
            });
        });
    };
    // Impressions and clicks carry no serial: they count for the tier the view was bound to.
    h.on_impression = [post, this, f, t] { post([this, f, t] { ++Stat(f, t).impressions; }); };
    h.on_clicked = [post, this, f, t, i] {
        post([this, f, t, i] {
            const BannerKind& k = Banner(f);
            ++Stat(f, t).clicks;
            if (k.clicked_line[i]) Logging::Log(k.clicked_line[i]);
            // The record's row decides the tier after a click: for a High or Medium small banner
            // it stays, for a Low adaptive one it goes to Start.
            Settle(Def(f), k.clicked, t);
        });
    };
    h.on_closed = [post, this, f, t, i] {
        post([this, f, t, i] {
            const BannerKind& k = Banner(f);
            if (k.closed_line[i]) Logging::Log(k.closed_line[i]);
            // Uses the closed row, which unlike the clicked row moves the tier for all three
            // formats.
            Settle(Def(f), k.closed, t);
        });
    };
    view->set_handlers(std::move(h));
}
