#pragma once
// The match manager's template ("MultiplayerManager"): the manager with its fight and
// victory cameras, the two spawn points (from the "BaseScene" layout), its fade overlay
// and every screen it shows, built on the shared kit (MatchTemplatesParts.h lists them
// in draw order): the fight-mode menu with missions and challenges
// (MatchTemplatesMenus.cpp), the fight interface and the end of a fight
// (MatchTemplatesFight.cpp), the loading screen and the online lobby
// (MatchTemplatesOnline.cpp). Also stand-ins for "Player" and "PlayerVariantAI" where
// the fighter's templates are not registered.
namespace content {

void RegisterMatchTemplates();

}  // namespace content
