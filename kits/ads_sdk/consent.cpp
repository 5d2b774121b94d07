/*
 * Simulates the consent flow over state kept in the shared Core, so separate ConsentInformation
 * and ConsentForm objects see the same status and the same shown form. An update settles whether
 * consent is required and whether a form exists, load_form hands out a form, and dismissing shown
 * forms leads to consent being obtained. Host callbacks run as tasks on the SDK thread with
 * core->mutex released, so they may call back into this module. Neither the objects nor their
 * queued tasks keep the Core alive.
 */
#include "kits/ads_sdk/consent.h"

#include <algorithm>

namespace ads_sdk {

using detail::ConsentState;

void ConsentInformation::update(const ConsentRequestParameters& params, ConsentCallback on_updated) {
    auto core = core_.lock();
    if (!core) return;
    double latency;
    {
        std::lock_guard lock(core->mutex);
        latency = core->config.consent.latency;
    }
    core->thread.post_after(latency, [weak = core_, params, on_updated = std::move(on_updated)] {
        auto core = weak.lock();
        if (!core) return;
        std::optional<AdError> error;
        {
            std::lock_guard lock(core->mutex);
            const ConsentConfig& cc = core->config.consent;
            // On a scripted error, consent and form_available keep their earlier values.
            if (!cc.update_error.empty()) {
                error = AdError{5, cc.update_error};
            } else {
                const auto& dbg = params.consent_debug_settings;
                bool listed = std::find(dbg.test_device_hashed_ids.begin(), dbg.test_device_hashed_ids.end(),
                                        cc.device_id) != dbg.test_device_hashed_ids.end();
                bool in_eea = cc.in_eea;
                // With in_eea false, a listed device and debug geography eea, consent becomes
                // required; with the device unlisted it becomes not_required. Consent already
                // obtained survives either way.
                if (listed && dbg.debug_geography == DebugGeography::eea) in_eea = true;
                if (listed && dbg.debug_geography == DebugGeography::not_eea) in_eea = false;
                if (core->consent != ConsentState::obtained)
                    core->consent = in_eea ? ConsentState::required : ConsentState::not_required;
                core->form_available = cc.form_available;
            }
        }
        if (on_updated) on_updated(error);
    });
}

bool ConsentInformation::is_consent_form_available() const {
    auto core = core_.lock();
    if (!core) return false;
    std::lock_guard lock(core->mutex);
    return core->form_available;
}

ConsentStatus ConsentInformation::consent_status() const {
    auto core = core_.lock();
    if (!core) return ConsentStatus::unknown;
    std::lock_guard lock(core->mutex);
    switch (core->consent) {
        case ConsentState::unknown: return ConsentStatus::unknown;
        case ConsentState::required: return ConsentStatus::required;
        case ConsentState::not_required: return ConsentStatus::not_required;
        case ConsentState::obtained: return ConsentStatus::obtained;
    }
    return ConsentStatus::unknown;
}

void ConsentInformation::load_form(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdError>)> on_loaded) {
    auto core = core_.lock();
    if (!core) return;
    double latency;
    std::string err;
    {
        std::lock_guard lock(core->mutex);
        latency = core->config.consent.latency;
        err = core->config.consent.load_error;
        // The outcome is fixed at the call, not when the task runs: an update still queued at this
        // point does not make a form available for this load.
        if (err.empty() && !core->form_available) err = "No consent form is available.";
    }
    core->thread.post_after(latency, [weak = core_, err, on_loaded = std::move(on_loaded)] {
        if (!on_loaded) return;
        if (!err.empty()) return on_loaded(nullptr, AdError{6, err});
        on_loaded(std::make_shared<ConsentForm>(weak), std::nullopt);
    });
}

void ConsentForm::show(ConsentCallback on_dismissed) {
    auto core = core_.lock();
    if (!core) return;
    double latency, auto_dismiss;
    std::string err;
    int generation = 0;  // this form's number, for its own auto-dismiss
    {
        std::lock_guard lock(core->mutex);
        latency = core->config.consent.latency;
        auto_dismiss = core->config.consent.auto_dismiss_after;
        err = core->config.consent.show_error;
        if (err.empty() && core->form_showing) err = "A consent form is already showing.";
        if (err.empty()) {
            // The form counts as showing from this call on, so a second show before dismissal is
            // refused. on_dismissed is moved only on this path; on an error the branch below still
            // owns it.
            core->form_showing = true;
            generation = ++core->forms_shown;
            core->form_dismissed = std::move(on_dismissed);
        }
    }
    if (!err.empty()) {
        core->thread.post_after(latency, [err, on_dismissed = std::move(on_dismissed)] {
            if (on_dismissed) on_dismissed(AdError{7, err});
        });
        return;
    }
    if (auto_dismiss > 0) {
        core->thread.post_after(auto_dismiss, [weak = core_, generation] {
            auto core = weak.lock();
            if (!core) return;
            {
                std::lock_guard lock(core->mutex);
                // Showing form 2 raises forms_shown to 2, so a late timer of form 1 leaves it
                // open. If form 1 was closed and nothing followed, the numbers still match and
                // dismiss_form() returns on form_showing.
                if (core->forms_shown != generation) return;  // that form was closed already
            }
            // Called after the lock block because dismiss_form() locks the same non-recursive
            // mutex.
            ConsentInformation(weak).dismiss_form();
        });
    }
}

void ConsentInformation::dismiss_form() {
    auto core = core_.lock();
    if (!core) return;
    ConsentCallback cb;
    {
        std::lock_guard lock(core->mutex);
        if (!core->form_showing) return;
        core->form_showing = false;
        core->forms_dismissed++;
        // With dismissals_until_obtained at 2, the first dismissal leaves required and the second
        // sets obtained. forms_dismissed also grows in the other states.
        if (core->consent == ConsentState::required &&
            core->forms_dismissed >= core->config.consent.dismissals_until_obtained)
            core->consent = ConsentState::obtained;
        cb = std::move(core->form_dismissed);
        core->form_dismissed = nullptr;
    }
    // Posted even with zero delay so the callback runs as its own task on the SDK thread, not
    // inside the caller's call.
    if (cb) core->thread.post_after(0, [cb = std::move(cb)] { cb(std::nullopt); });
}

bool ConsentInformation::form_showing() const {
    auto core = core_.lock();
    if (!core) return false;
    std::lock_guard lock(core->mutex);
    return core->form_showing;
}

int ConsentInformation::forms_shown() const {
    auto core = core_.lock();
    if (!core) return 0;
    std::lock_guard lock(core->mutex);
    return core->forms_shown;
}

}  // namespace ads_sdk
