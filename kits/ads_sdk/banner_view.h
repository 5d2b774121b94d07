// A banner view: created with a unit, a size and a position; loaded with a request, shown,
// hidden and moved by the host; its events arrive on the SDK's callback thread.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "kits/ads_sdk/sdk_core.h"
#include "kits/ads_sdk/types.h"

namespace ads_sdk {

struct BannerHandlers {
    std::function<void()> on_loaded;
    std::function<void(AdError)> on_failed;
    std::function<void(AdValue)> on_paid;
    std::function<void()> on_impression;
    std::function<void()> on_clicked;
    std::function<void()> on_opened;   // the click opened the advertiser's page
    std::function<void()> on_closed;   // the user came back from it
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::weak_ptr<detail::Core> core, std::string unit, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    const std::string& unit() const { return unit_; }
    AdSize size() const { return size_; }
    void set_handlers(BannerHandlers handlers);

    void load(const AdRequest& request);
    void show();
    void hide();
    void set_position(AdPosition position);
    void destroy();

    bool visible() const;
    bool loaded() const;
    bool destroyed() const;
    AdPosition position() const;
    ResponseInfo response_info() const;

    // The user taps the banner (front end, tests): clicked and opened, closed a little later.
    void click();

private:
    BannerHandlers handlers() const;
    void deliver(double delay, std::function<void(const BannerHandlers&)> fn);
    void impression_if_due();

    const std::weak_ptr<detail::Core> core_;
    const std::string unit_;
    const AdSize size_;
    mutable std::mutex mutex_;
    AdPosition position_;
    bool visible_ = false;
    bool loaded_ = false;
    bool impression_sent_ = false;
    bool destroyed_ = false;
    std::uint64_t load_generation_ = 0;
    ResponseInfo response_;
    BannerHandlers handlers_;
};

}  // namespace ads_sdk
