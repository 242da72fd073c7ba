/*
 * Provides the app's settings from three sources: constants chosen by edition, a property list
 * from the bundle, and choices kept in the user defaults. On first need shared() runs
 * loadSettings(), which reads the list, lets launch settings replace some values in a copy and
 * makes the record from it. The static getters pick the value for the running edition, either from
 * a constant table or from that record. The "chosen" getters prefer a stored choice and fall back
 * to the edition's value or, for the user agent, to a source that must be set at start.
 */
#include "core/RuntimeSettings.h"

#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace radio {

namespace {

// Used for the resource look-up, the failure log and the environment text alike.
const char* const kDefinitionsName = "YoxServiceDefinitions";

// The per-edition constants of our deployment.
struct EditionTable {
    // The tables below are filled by position, so a field added or moved here must be added or
    // moved in both of them. Neighbours of the same type, such as the two channel IDs, would swap
    // without a compile error.
    const char* currentLocale;
    const char* providerName;
    const char* urlStringForRadioWebView;
    const char* defaultDistrictChannelID;
    const char* defaultFreshInstallChannelID;
    float defaultLiveBufferDuration;
    long long defaultNumberOfPlugs;
    long long defaultNumberOfRecommended;
};

constexpr EditionTable kYox = {"nb_NO", "Yox", "https://radio.yox.example/", "yox1_ostlandet", "yox1_ostlandet",
                               10750.0f, 10, 10};
constexpr EditionTable kKalo = {"da", "Kalo", "https://radio.kalo.example/", "kalo_fyn", "kalo1", 1770.0f, 9, 15};

// One place for the choice between the tables: whatever is not Yox gets the Kalo values.
const EditionTable& edition() { return RuntimeSettings::isYox() ? kYox : kKalo; }

constexpr const char* kFreshInstallChannelName = "Yox 1";
constexpr float kAvailableBufferSize = 9900.0f;
constexpr const char* kFeedbackFormAddress = "https://skjema.yox.example/radio/tilbakemelding";
constexpr const char* kSupportPageAddress = "https://hjaelp.kalo.example/radio";
constexpr const char* kMakerSiteAddress = "https://appverksted.example/";
// The first is the main channel whose district variants ("yox1_<district>")
// share its simple logo.
constexpr std::array<const char*, 4> kSimpleLogoChannels = {"yox1", "yox2", "yox3", "yoxsport"};

// Percent-escapes a text for a URL query value: letters, digits and "-._~"
// stay, every other byte becomes %XX.
std::string escapedForQuery(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that a byte above 0x7F gives table indexes from 0 to 15; with a signed
    // char the shift below could give a negative one. The two bytes C3 A6 of "æ" become "%C3%A6",
    // and a space becomes "%20".
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// Removes the C0 controls (CR and LF among them), DEL and the C1 controls
// (as UTF-8) from a text meant for a header line.
std::string withoutControlCharacters(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) continue;
        // In UTF-8 the C1 controls are C2 followed by 80 to 9F. Both bytes must go, or a stray
        // half would remain, so the index is moved on by one more. C2 A0, a no-break space, is
        // kept, as is a C2 at the very end.
        if (c == 0xC2 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

// The URL with its port replaced: "http://127.0.0.1:47800" -> "http://127.0.0.1:<port>".
std::string withPort(const std::string& url, const std::string& port) {
    auto scheme = url.find("://");
    // Without a scheme there is no telling where the host starts, so the text comes back
    // unchanged.
    if (scheme == std::string::npos) return url;
    std::size_t hostStart = scheme + 3;
    std::size_t hostEnd = url.find('/', hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    std::string authority = url.substr(hostStart, hostEnd - hostStart);
    auto colon = authority.rfind(':');
    auto bracket = authority.rfind(']');
    // A colon before the closing bracket belongs to an IPv6 address and is not a port mark.
    // "[::1]:80" loses ":80", since that colon comes after the bracket, while "[::1]" stays whole;
    // both then get the new port.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) authority.erase(colon);
    return url.substr(0, hostStart) + authority + ":" + port + url.substr(hostEnd);
}

bool isPortNumber(const std::string& text) {
    // At most five digits keep the value at 99999 or less, so the sum below cannot overflow. Signs
    // and spaces fail the digit test; "0" and "65536" fail the range test at the end.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

struct Definitions {
    // Left absent when reading failed; "problem" then holds the reason, worded to follow the colon
    // in loadSettings()'s log line.
    base::Value dictionary;
    std::string problem;
};

Definitions readDefinitions() {
    auto bundle = base::Bundle::main();
    auto path = bundle->pathForResource(kDefinitionsName, "plist");
    // Each step returns early with its own reason, so the log tells a missing file from an
    // unreadable, malformed or wrongly shaped one.
    if (!path) return {{}, "it is missing from the bundle at " + bundle->resourcePath()};
    auto text = base::FileSystem::readFile(*path);
    if (!text) return {{}, "it cannot be read at " + *path};
    auto parsed = base::Value::parsePropertyList(*text);
    if (!parsed.ok()) return {{}, "it is not a readable property list (" + parsed.error->description() + ")"};
    if (!parsed.value.isDictionary()) return {{}, "it does not hold a dictionary"};
    return {parsed.value, ""};
}

// The launch settings that replace property-list values of this run.
void applyLaunchSettings(const base::Value& dictionary) {
    // An empty key is ignored so that it cannot wipe out the one from the property list. The key
    // is applied before the port is checked, so a bad port does not undo it.
    if (auto key = base::LaunchSettings::get("apiKey"); key && !key->empty()) dictionary.set("API_KEY", *key);
    if (auto port = base::LaunchSettings::get("contentPort")) {
        if (!isPortNumber(*port)) {
            base::SystemConsole::log("Runtime settings: the setting contentPort \"" + *port +
                                     "\" is not a port number; the property list's server addresses stay");
            return;
        }
        // Both editions' addresses are changed, without asking which edition runs. One that is not
        // there or is not a text is skipped, not created.
        for (const char* key : {"YOX_DEFAULT_SERVER_URL", "KALO_DEFAULT_SERVER_URL"})
            if (auto url = dictionary[key].string()) dictionary.set(key, withPort(*url, *port));
    }
}

std::shared_ptr<RuntimeSettings> loadSettings() {
    Definitions definitions = readDefinitions();
    // The app goes on with an empty record after the log line, so shared() still has an object to
    // give out and the address getters can fall back to "".
    if (definitions.dictionary.isAbsent()) {
        base::SystemConsole::log(std::string("Runtime settings: cannot start without the property list \"") +
                                 kDefinitionsName + ".plist\": " + definitions.problem);
        return std::make_shared<RuntimeSettings>();
    }
    // applyLaunchSettings() changes what it is given, so it gets a copy and the definitions stay
    // as they were read.
    base::Value dictionary = definitions.dictionary.copy();
    applyLaunchSettings(dictionary);
    auto settings = RuntimeSettings::createFromDictionary(dictionary);
    char environment[128];
    std::snprintf(environment, sizeof environment, "Runtime settings LIVE mode, %s", kDefinitionsName);
    settings->setEnvironment(environment);
    return settings;
}

std::optional<std::string> storedText(const char* key) { return base::UserDefaults::standard()->stringForKey(key); }

void storeText(const std::string& text, const char* key) {
    auto& defaults = base::UserDefaults::standard();
    defaults->setObject(base::Value(text), key);
    // Follows each debug choice; the setters for user settings further down leave this call out.
    defaults->synchronize();
}

}  // namespace

const RecordClass& RuntimeSettings::recordClass() {
    // The two computed properties ignore the record they are asked on and read the user defaults
    // each time, so their values can change while the rest stays as loaded.
    static const RecordClass cls(
        "RuntimeSettings", &OvPropertyMappedObject::recordClass(),
        {ovProperty("YOX_DEFAULT_SERVER_URL", "NSString"), ovProperty("YOX_LIST_OF_SERVERS", "NSArray"),
         ovProperty("YOX_DEFAULT_CHROMECAST_RECEIVER", "NSString"), ovProperty("YOX_LIST_OF_RECEIVERS", "NSArray"),
         ovProperty("KALO_DEFAULT_SERVER_URL", "NSString"), ovProperty("KALO_LIST_OF_SERVERS", "NSArray"),
         ovProperty("KALO_DEFAULT_CHROMECAST_RECEIVER", "NSString"), ovProperty("KALO_LIST_OF_RECEIVERS", "NSArray"),
         ovProperty("FONT_COUNTRY", "NSString"), ovProperty("API_KEY", "NSString"),
         ovProperty("environment", "NSString"),
         ovComputedProperty("hasSelectedDistrict", "",
                            [](const OvPropertyMappedObject&) { return base::Value(hasSelectedDistrict()); }),
         ovComputedProperty("cellularDownloadsEnabled", "",
                            [](const OvPropertyMappedObject&) { return base::Value(cellularDownloadsEnabled()); })},
        makeRecord<RuntimeSettings>);
    return cls;
}

const std::shared_ptr<RuntimeSettings>& RuntimeSettings::shared() {
    static std::mutex mu;
    static base::SharedSlot<RuntimeSettings> slot;
    // Held while loadSettings() runs, so two threads cannot load at once. The mutex is not
    // recursive: nothing called from loadSettings() may call shared(), which rules out
    // SELECTED_SERVER_URL() and the "chosen" getters that use it.
    std::lock_guard lock(mu);
    return slot.get(loadSettings);
}

// ---- Per edition

std::string RuntimeSettings::SELECTED_SERVER_URL() {
    auto& s = shared();
    // A missing entry gives "" and not an error, so callers must be ready for an empty address.
    return (isYox() ? s->YOX_DEFAULT_SERVER_URL() : s->KALO_DEFAULT_SERVER_URL()).value_or("");
}

std::string RuntimeSettings::SELECTED_CHROMECAST_ID() {
    auto& s = shared();
    return (isYox() ? s->YOX_DEFAULT_CHROMECAST_RECEIVER() : s->KALO_DEFAULT_CHROMECAST_RECEIVER()).value_or("");
}

std::string RuntimeSettings::currentLocale() { return edition().currentLocale; }
std::string RuntimeSettings::providerName() { return edition().providerName; }
std::string RuntimeSettings::urlStringForRadioWebView() { return edition().urlStringForRadioWebView; }
std::string RuntimeSettings::defaultDistrictChannelID() { return edition().defaultDistrictChannelID; }
std::string RuntimeSettings::defaultFreshInstallChannelID() { return edition().defaultFreshInstallChannelID; }
std::string RuntimeSettings::defaultFreshInstallChannelName() { return kFreshInstallChannelName; }
float RuntimeSettings::defaultLiveBufferDuration() { return edition().defaultLiveBufferDuration; }
long long RuntimeSettings::defaultNumberOfPlugs() { return edition().defaultNumberOfPlugs; }
long long RuntimeSettings::defaultNumberOfRecommended() { return edition().defaultNumberOfRecommended; }
float RuntimeSettings::availableBufferSize() { return kAvailableBufferSize; }
bool RuntimeSettings::downloadsEnabled() { return true; }

// The Kalo edition goes to a fixed support page; otherwise the link is a form address filled in
// with details of the app and the device.
std::string RuntimeSettings::feedbackLink() { return isKalo() ? kSupportPageAddress : feedbackFormLink(); }

std::string RuntimeSettings::makerSiteLink() { return kMakerSiteAddress; }

std::string RuntimeSettings::feedbackFormLink() {
    auto bundle = base::Bundle::main();
    std::string version = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    std::string build = bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    // Each value is escaped by itself, so a space, "&" or "=" in a machine name cannot break the
    // query apart.
    return std::string(kFeedbackFormAddress) + "?entry.392462233&entry.414357330&entry.799299246=" +
           escapedForQuery(version) + "&entry.2015291396=" + escapedForQuery(build) +
           "&entry.226475133=" + escapedForQuery(base::Device::machineName()) +
           "&entry.138381326=" + escapedForQuery(base::Device::systemVersion());
}

bool RuntimeSettings::needsSimpleChannelLogo(const std::string& channelId) {
    for (const char* id : kSimpleLogoChannels)
        if (channelId == id) return true;
    // Tests for a prefix with the underscore included: "yox1_ostlandet" matches, but "yox10" does
    // not, and neither does "yox2_x", as only the first channel has district variants.
    return channelId.rfind(std::string(kSimpleLogoChannels[0]) + "_", 0) == 0;
}

// ---- Debug choices

namespace {

// Set once at start, before any request; never reset between tests.
std::function<std::string()>& customUserAgentSource() {
    // A static inside a function exists from the first call on, so setting the source does not
    // depend on the order in which globals are initialised.
    static std::function<std::string()> source;
    return source;
}

}  // namespace

void RuntimeSettings::setCustomUserAgentSource(std::function<std::string()> source) {
    customUserAgentSource() = std::move(source);
}

std::string RuntimeSettings::chosenUserAgent() {
    // A stored choice wins over the source, even when it is an empty text. Both are cleaned on
    // reading, so the stored text itself stays as it was entered.
    if (auto stored = storedText("userAgent")) return withoutControlCharacters(*stored);
    const auto& source = customUserAgentSource();
    // Calling an empty std::function throws, so with no source set the result is an empty text.
    return withoutControlCharacters(source ? source() : std::string());
}

void RuntimeSettings::userAgentChosen(const std::string& userAgent) { storeText(userAgent, "userAgent"); }
void RuntimeSettings::serverAddressChosen(const std::string& address) { storeText(address, "ServerAddress"); }
void RuntimeSettings::chromecastReceiverChosen(const std::string& receiver) {
    storeText(receiver, "chromecastReceiver");
}

// The argument of value_or() is evaluated either way, so this call loads the shared settings even
// when an address is stored.
std::string RuntimeSettings::chosenServerAddress() { return storedText("ServerAddress").value_or(SELECTED_SERVER_URL()); }

std::string RuntimeSettings::chosenChromecastReceiver() {
    return storedText("chromecastReceiver").value_or(SELECTED_CHROMECAST_ID());
}

base::Value RuntimeSettings::getListOfServerAddresses() { return base::Value::array(); }
base::Value RuntimeSettings::getListOfChromecastReceivers() { return base::Value::array(); }

// ---- User settings

bool RuntimeSettings::cellularDownloadsEnabled() {
    return base::UserDefaults::standard()->boolForKey("cellularDownloadsEnabled");
}

void RuntimeSettings::setCellularDownloadsEnabled(bool enabled) {
    base::UserDefaults::standard()->setBool(enabled, "cellularDownloadsEnabled");
}

bool RuntimeSettings::hasSelectedDistrict() { return base::UserDefaults::standard()->boolForKey("kHasSelectedDistrictKey"); }

void RuntimeSettings::setHasSelectedDistrict(bool selected) {
    base::UserDefaults::standard()->setBool(selected, "kHasSelectedDistrictKey");
}

}  // namespace radio
