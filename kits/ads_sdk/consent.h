// The consent module: consent information update, form availability, form load and show.
// Reached through AdsSdk::consent(); callbacks arrive on the SDK's callback thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads_sdk/sdk_core.h"
#include "kits/ads_sdk/types.h"

namespace ads_sdk {

enum class ConsentStatus { unknown, required, not_required, obtained };
enum class DebugGeography { disabled, eea, not_eea };

struct ConsentDebugSettings {
    DebugGeography debug_geography = DebugGeography::disabled;
    // The debug geography applies only to these devices.
    std::vector<std::string> test_device_hashed_ids;
};

struct ConsentRequestParameters {
    bool tag_for_under_age_of_consent = false;
    ConsentDebugSettings consent_debug_settings;
};

using ConsentCallback = std::function<void(std::optional<AdError>)>;

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
public:
    explicit ConsentForm(std::weak_ptr<detail::Core> core) : core_(std::move(core)) {}
    // Shows the form; `on_dismissed` runs when the user closes it (or with the show error).
    void show(ConsentCallback on_dismissed);

private:
    std::weak_ptr<detail::Core> core_;
};

class ConsentInformation {
public:
    explicit ConsentInformation(std::weak_ptr<detail::Core> core) : core_(std::move(core)) {}

    void update(const ConsentRequestParameters& params, ConsentCallback on_updated);
    bool is_consent_form_available() const;
    ConsentStatus consent_status() const;
    void load_form(std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdError>)> on_loaded);

    // The user closes the shown form (front end, tests).
    void dismiss_form();
    bool form_showing() const;
    int forms_shown() const;

private:
    std::weak_ptr<detail::Core> core_;
};

}  // namespace ads_sdk
