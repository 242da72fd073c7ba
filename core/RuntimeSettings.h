#pragma once

#include "core/OvPropertyMappedObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace radio {

// The one settings object: the deployment settings of the bundle property
// list "YoxServiceDefinitions" (mapped into the record's properties by
// name), the edition flags with every per-edition constant, and the few user
// choices kept in user defaults. isYox and isKalo are fixed when a binary is
// linked: each edition library defines them.
//
// Operations that need no property-list value are class operations, so both
// RuntimeSettings::isYox() and RuntimeSettings::shared()->isYox() read.
class RuntimeSettings : public OvPropertyMappedObject {
    OV_RECORD(RuntimeSettings, OvPropertyMappedObject)
public:
    // Made on first use from the bundle. A missing or unreadable property
    // list gives an unfilled object and one console line; the process entry
    // then stops (isLoaded).
    static const std::shared_ptr<RuntimeSettings>& shared();
    static void reset() {}
    bool isLoaded() const { return isFilled(); }

    // ---- Edition flags: exactly one is true.
    static bool isYox();
    static bool isKalo();

    // ---- The property list. The service key may be replaced at launch by
    // the setting "apiKey" (environment RADIO_API_KEY) and is never logged;
    // the setting "contentPort" moves both server URLs to another port.
    std::optional<std::string> YOX_DEFAULT_SERVER_URL() const { return stringProperty("YOX_DEFAULT_SERVER_URL"); }
    base::Value YOX_LIST_OF_SERVERS() const { return valueForProperty("YOX_LIST_OF_SERVERS"); }
    std::optional<std::string> YOX_DEFAULT_CHROMECAST_RECEIVER() const {
        return stringProperty("YOX_DEFAULT_CHROMECAST_RECEIVER");
    }
    base::Value YOX_LIST_OF_RECEIVERS() const { return valueForProperty("YOX_LIST_OF_RECEIVERS"); }
    std::optional<std::string> KALO_DEFAULT_SERVER_URL() const { return stringProperty("KALO_DEFAULT_SERVER_URL"); }
    base::Value KALO_LIST_OF_SERVERS() const { return valueForProperty("KALO_LIST_OF_SERVERS"); }
    std::optional<std::string> KALO_DEFAULT_CHROMECAST_RECEIVER() const {
        return stringProperty("KALO_DEFAULT_CHROMECAST_RECEIVER");
    }
    base::Value KALO_LIST_OF_RECEIVERS() const { return valueForProperty("KALO_LIST_OF_RECEIVERS"); }
    std::optional<std::string> FONT_COUNTRY() const { return stringProperty("FONT_COUNTRY"); }
    std::optional<std::string> API_KEY() const { return stringProperty("API_KEY"); }
    std::optional<std::string> environment() const { return stringProperty("environment"); }
    void setEnvironment(const std::string& text) { writeField("environment", base::Value(text)); }
    void setEnvironmentDescrtiption(const std::string& text) { setEnvironment(text); }

    // ---- Per edition.
    static std::string SELECTED_SERVER_URL();
    static std::string SELECTED_CHROMECAST_ID();
    static std::string currentLocale();
    static std::string providerName();
    static std::string urlStringForRadioWebView();
    static std::string defaultDistrictChannelID();
    static std::string defaultFreshInstallChannelID();
    static std::string defaultFreshInstallChannelName();
    static float defaultLiveBufferDuration();
    static long long defaultNumberOfPlugs();
    static long long defaultNumberOfRecommended();
    static float availableBufferSize();
    static bool downloadsEnabled();
    // The feedback form filled with version, build, device model and system
    // version (each escaped), or the support page.
    static std::string feedbackLink();
    // The feedback form, filled as above, in either edition (the about
    // screen's feedback link).
    static std::string feedbackFormLink();
    // The web site of the company that built the application.
    static std::string makerSiteLink();

    // Whether a channel's logo is drawn in its simple form.
    static bool needsSimpleChannelLogo(const std::string& channelId);

    // ---- Choices of the debug-settings screen, stored and written at once.
    // The user agent has control characters removed, since it becomes a
    // header line; a stored empty text counts as a choice.
    static std::string chosenUserAgent();
    static void userAgentChosen(const std::string& userAgent);
    // Where chosenUserAgent finds the request road's own user agent when
    // none is chosen: the services install it at start (ServiceSeams), since
    // core does not include them. Until then the fallback is empty.
    static void setCustomUserAgentSource(std::function<std::string()> source);
    static void serverAddressChosen(const std::string& address);
    static void chromecastReceiverChosen(const std::string& receiver);
    static std::string chosenServerAddress();        // read by nothing: requests use SELECTED_SERVER_URL
    static std::string chosenChromecastReceiver();   // read by nothing: casting uses SELECTED_CHROMECAST_ID
    static base::Value getListOfServerAddresses();     // empty
    static base::Value getListOfChromecastReceivers();  // empty

    // ---- User settings (the setters do not write the store at once).
    static bool cellularDownloadsEnabled();
    static void setCellularDownloadsEnabled(bool enabled);
    static bool hasSelectedDistrict();
    static void setHasSelectedDistrict(bool selected);
};

}  // namespace radio
