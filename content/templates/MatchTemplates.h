#pragma once
// The match manager's template ("MultiplayerManager"): the manager with its fight and
// victory cameras, the two spawn points (from the "BaseScene" layout), the loading and
// connection screens, the fight interface with both health bars, name labels, timer and
// banners, the end-of-fight screens with their buttons (pressed by object name:
// Button_Reward_NormalGold, Button_Reward_MultipliedGold,
// Button_OK_RewardVideoErrorConnection, Button_EndGame_Next, Button_EndGame_MainMenu),
// the reward popups and its fade overlay. Also stand-ins for "Player" and
// "PlayerVariantAI" where the fighter's templates are not registered.
namespace content {

void RegisterMatchTemplates();

}  // namespace content
