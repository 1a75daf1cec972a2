#include "services/ServicesSettings.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace services {
namespace {

using nlohmann::json;

// Reads the known fields of one section and warns about the rest.
class SectionReader {
public:
    // Keeps a view and a reference, not copies, so the section name and the JSON object must
    // outlive the reader. The Apply functions below meet this by using it as a local.
    SectionReader(std::string_view section, const json& object) : section_(section), object_(object) {}

    void Bool(const char* key, bool& out) {
        if (const json* v = Take(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Refuse(key, "a boolean");
        }
    }
    void Seconds(const char* key, float& out) {
        if (const json* v = Take(key)) {
            // A value that is not a number becomes -1 and so takes the same refusal as a negative
            // one: 0 is accepted, while -0.5 and "2" are refused.
            double d = v->is_number() ? v->get<double>() : -1.0;
            if (std::isfinite(d) && d >= 0)
                out = static_cast<float>(d);
            else
                Refuse(key, "a number of seconds, 0 or more");
        }
    }
    void Text(const char* key, std::string& out) {
        if (const json* v = Take(key)) {
            if (v->is_string() && !v->get<std::string>().empty())
                out = v->get<std::string>();
            else
                Refuse(key, "a non-empty text");
        }
    }
    // All or nothing: one element that is not a text refuses the whole list. An accepted list
    // replaces the old one instead of adding to it, so an empty array clears it.
    void Texts(const char* key, std::vector<std::string>& out) {
        if (const json* v = Take(key)) {
            bool ok = v->is_array();
            if (ok)
                for (const auto& e : *v) ok = ok && e.is_string();
            if (ok)
                out = v->get<std::vector<std::string>>();
            else
                Refuse(key, "a list of texts");
        }
    }
    // Matches names exactly, including case. A text that matches nothing falls out of the loop
    // into the same refusal as a value of another type.
    template <class E>
    void Enum(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
        if (const json* v = Take(key)) {
            if (v->is_string())
                for (const auto& [name, value] : names)
                    if (v->get<std::string>() == name) {
                        out = value;
                        return;
                    }
            // Built from the table itself, so the warning follows any change to it: for the advert
            // outcome it reads "one of WatchedToEnd, ClosedEarly".
            std::string expected;
            for (const auto& [name, value] : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
            Refuse(key, "one of " + expected);
        }
    }
    void Object(const char* key, json& out) {
        if (const json* v = Take(key)) {
            // Merges instead of assigning: {"a": 1} patched onto {"isOnlineModeAvailable": true}
            // leaves both keys present.
            if (v->is_object())
                out.merge_patch(*v);
            else
                Refuse(key, "an object");
        }
    }

    // Warns about keys nobody read; true when everything was taken.
    bool Finish() {
        for (const auto& [key, value] : object_.items())
            if (!used_.contains(key)) {
                engine::LogWarning("Services settings: unknown field '" + std::string(section_) + "." + key +
                                   "' ignored");
                ok_ = false;
            }
        return ok_;
    }

private:
    // Records the key even when it is absent or null, so Finish() does not call a known field
    // unknown. A null counts as left out: no warning, and the caller keeps its value. The pointer
    // returned points into the JSON object being read.
    const json* Take(const char* key) {
        used_.insert(key);
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void Refuse(const char* key, const std::string& expected) {
        engine::LogWarning("Services settings: '" + std::string(section_) + "." + key + "' must be " + expected +
                           "; kept as it was");
        ok_ = false;
    }

    std::string_view section_;
    const json& object_;
    std::set<std::string> used_;
    bool ok_ = true;
};

bool ApplyAds(AdvertisingSettings& s, const json& j) {
    SectionReader r("ads", j);
    r.Bool("fill", s.fill);
    r.Seconds("initializeDelaySeconds", s.initializeDelaySeconds);
    r.Seconds("loadDelaySeconds", s.loadDelaySeconds);
    r.Seconds("showDurationSeconds", s.showDurationSeconds);
    r.Enum("outcome", s.outcome, {{"WatchedToEnd", AdOutcome::WatchedToEnd}, {"ClosedEarly", AdOutcome::ClosedEarly}});
    r.Bool("failToLoad", s.failToLoad);
    r.Bool("failToShow", s.failToShow);
    r.Bool("autoLoad", s.autoLoad);
    r.Seconds("retryDelaySeconds", s.retryDelaySeconds);
    r.Enum(
        "consentAnswer", s.consentAnswer,
        {{"Granted", ConsentStatus::Granted}, {"Denied", ConsentStatus::Denied}, {"Unknown", ConsentStatus::Unknown}});
    r.Seconds("consentDialogSeconds", s.consentDialogSeconds);
    return r.Finish();
}

bool ApplyGameServices(GameServicesSettings& s, const json& j) {
    SectionReader r("gameServices", j);
    r.Seconds("initializeDelaySeconds", s.initializeDelaySeconds);
    r.Enum("initializeOutcome", s.initializeOutcome,
           {{"Initialized", InitializationOutcome::Initialized},
            {"ConsentCheckFailed", InitializationOutcome::ConsentCheckFailed},
            {"Failed", InitializationOutcome::Failed}});
    r.Bool("consentCheckSucceeds", s.consentCheckSucceeds);
    r.Texts("requiredConsents", s.requiredConsents);
    r.Seconds("consentCheckDelaySeconds", s.consentCheckDelaySeconds);
    r.Bool("signInSucceeds", s.signInSucceeds);
    r.Seconds("signInDelaySeconds", s.signInDelaySeconds);
    r.Text("analyticsFile", s.analyticsFile);
    return r.Finish();
}

bool ApplyRemoteConfig(RemoteConfigSettings& s, const json& j) {
    SectionReader r("remoteConfig", j);
    r.Bool("fetchSucceeds", s.fetchSucceeds);
    r.Seconds("fetchDelaySeconds", s.fetchDelaySeconds);
    // The one field that is merged key by key; the others in these sections are replaced whole.
    r.Object("values", s.values);
    r.Bool("latestVersionIsApplicationVersion", s.latestVersionIsApplicationVersion);
    return r.Finish();
}

bool ApplyStoreReview(StoreReviewSettings& s, const json& j) {
    SectionReader r("storeReview", j);
    r.Bool("requestSucceeds", s.requestSucceeds);
    r.Seconds("requestDelaySeconds", s.requestDelaySeconds);
    r.Seconds("launchDurationSeconds", s.launchDurationSeconds);
    return r.Finish();
}

bool ApplySection(ServicesSettings& s, std::string_view section, const json& j) {
    // Unlike a null field, a null section is refused: {"ads": null} logs a warning and makes the
    // patch return false.
    if (!j.is_object()) {
        engine::LogWarning("Services settings: '" + std::string(section) + "' must be an object; ignored");
        return false;
    }
    if (section == "ads") return ApplyAds(s.ads, j);
    if (section == "gameServices") return ApplyGameServices(s.gameServices, j);
    if (section == "remoteConfig") return ApplyRemoteConfig(s.remoteConfig, j);
    if (section == "storeReview") return ApplyStoreReview(s.storeReview, j);
    engine::LogWarning("Services settings: unknown section '" + std::string(section) + "' ignored");
    return false;
}

struct CurrentState {
    // Read from the environment when the static in C() is first constructed, so variables set
    // after that count only from the next reset.
    ServicesSettings settings = ServicesSettings::FromEnvironment();
    bool hooked = false;
};

CurrentState& C() {
    static CurrentState state;
    if (!state.hooked) {
        // Set before the hook is added, since the hook itself goes through C() and must find the
        // flag already up. The hook replaces the settings, dropping whatever Edit() or
        // SetCurrent() had changed.
        state.hooked = true;
        engine::Runtime::AddResetHook([] { C().settings = ServicesSettings::FromEnvironment(); });
    }
    return state;
}

}  // namespace

bool ServicesSettings::Apply(const json& patch) {
    if (!patch.is_object()) {
        engine::LogWarning("Services settings: a patch must be a JSON object; ignored");
        return false;
    }
    bool ok = true;
    // ApplySection() stands left of && so that it runs even when an earlier section was refused;
    // the other way round, the first refusal would skip the rest.
    for (const auto& [section, value] : patch.items()) ok = ApplySection(*this, section, value) && ok;
    return ok;
}

bool ServicesSettings::ApplyText(std::string_view text, std::string_view section) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value to test
    // for.
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        engine::LogError("Services settings: not valid JSON" +
                         (section.empty() ? std::string() : " for '" + std::string(section) + "'") + "; ignored");
        return false;
    }
    return section.empty() ? Apply(parsed) : ApplySection(*this, section, parsed);
}

ServicesSettings ServicesSettings::FromEnvironment() {
    ServicesSettings s;
    // The general variable goes first so that the specific ones win: with fill false here and true
    // in SAURIA_ADS, fill ends up true. Results are ignored because refusals are already logged
    // and the accepted fields stand.
    if (const char* all = std::getenv("SAURIA_SERVICES")) s.ApplyText(all);
    const std::pair<const char*, const char*> one[] = {{"SAURIA_ADS", "ads"},
                                                       {"SAURIA_GAME_SERVICES", "gameServices"},
                                                       {"SAURIA_REMOTE_CONFIG", "remoteConfig"},
                                                       {"SAURIA_STORE_REVIEW", "storeReview"}};
    for (const auto& [variable, section] : one)
        if (const char* text = std::getenv(variable)) s.ApplyText(text, section);
    return s;
}

const ServicesSettings& ServicesSettings::Current() { return C().settings; }
ServicesSettings& ServicesSettings::Edit() { return C().settings; }
// Assigns into the same static object, so references handed out earlier by Current() or Edit()
// stay valid and show the new values.
void ServicesSettings::SetCurrent(ServicesSettings settings) { C().settings = std::move(settings); }

}  // namespace services
