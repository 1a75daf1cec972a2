/*
 * Registers the templates of the app shell's managers and creates the persistent ones for a
 * starting scene. Registering only stores a builder under a name; the objects are made when that
 * name is instantiated. Registration therefore has to come before InstantiatePersistentManagers,
 * which passes over names it does not find.
 */
#include "content/templates/AppShellTemplates.h"

#include "content/templates/ShellMenusTemplates.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/FadeManager.h"
#include "game/managers/PlayerDataManager.h"

namespace content {

using namespace engine;

namespace {

// One row for each sound: which AudioManager field receives the source, and how that source is set
// up.
struct SoundSpec {
    // A pointer to member, so that one loop can fill every field listed in the table.
    Ref<AudioSource> game::AudioManager::*field;
    const char* clip;
    float volume;
    // Sets looping only; the silent start of a track comes from its volume of 0.
    bool music;
};

// Clip names match content/audio/clips.json; the music tracks start silent and
// fade in when played.
const SoundSpec kSounds[] = {
    {&game::AudioManager::MusicInGame, "MusicInGame", 0, true},
    {&game::AudioManager::MusicMenu, "MusicMenu", 0, true},
    {&game::AudioManager::Click_Select, "Click_Select", 1, false},
    {&game::AudioManager::Click_Confirm, "Click_Confirm", 1, false},
    {&game::AudioManager::Click_BackCancel, "Click_BackCancel", 1, false},
    {&game::AudioManager::PopupShow, "PopupShow", 1, false},
    {&game::AudioManager::Coins1, "Coins1", 1, false},
    {&game::AudioManager::Buy, "Buy", 1, false},
    {&game::AudioManager::Win, "Win", 1, false},
    {&game::AudioManager::Defeat, "Defeat", 1, false},
    {&game::AudioManager::GetReadyFight, "GetReadyFight", 1, false},
    {&game::AudioManager::Click_Error, "Click_Error", 1, false},
};

void BuildAudioManager(GameObject& root) {
    auto* manager = root.AddComponent<game::AudioManager>();
    for (const SoundSpec& s : kSounds) {
        // Each sound has a child object and a source of its own, so setting one's volume or loop
        // leaves the others alone. The row for Buy, for example, makes a child "Buy" at volume 1
        // that does not loop, and stores its source in manager->Buy.
        auto* source = root.CreateChild(s.clip)->AddComponent<AudioSource>();
        source->clip = s.clip;
        source->loop = s.music;
        source->SetVolume(s.volume);
        manager->*(s.field) = source;
    }
}

void BuildFadeManager(GameObject& root) {
    root.AddComponent<Canvas>()->SetSortingOrder(1000);  // above every other screen
    // The whole screen; while it shows, nothing beneath takes a touch.
    GameObject* overlay = ui::Backdrop(root, "FadeNoir", Color::Black(), false);
    root.AddComponent<game::FadeManager>()->FadeNoir = overlay;
}

}  // namespace

void RegisterAppShellTemplates() {
    Templates::Register("AudioManager", BuildAudioManager);
    Templates::Register("FadeManager", BuildFadeManager);
    // One object each: a duplicate removes its whole object.
    Templates::Register("CurrencyManager", [](GameObject& root) { root.AddComponent<game::CurrencyManager>(); });
    Templates::Register("PlayerDataManager", [](GameObject& root) { root.AddComponent<game::PlayerDataManager>(); });
    Templates::Register("AnalyticsManager", [](GameObject& root) {
        // The notice is built under the manager's own root, so it lives and goes with that object.
        BuildPrivacyNotice(root, *root.AddComponent<game::AnalyticsManager>());
    });
}

void InstantiatePersistentManagers() {
    // Just three of these names are registered above; the others depend on their own registration
    // having run. AudioManager and FadeManager are not in the list: InstantiateStartUpManagers
    // creates them separately.
    for (const char* name : {"PlayerDataManager", "CurrencyManager", "AnalyticsManager", "CustomisationManager",
                             "PoolManager", "OptionsManager", "PauseManager", "InAppReviewManager"})
        if (Templates::Has(name)) Instantiate(name);
}

}  // namespace content
