#pragma once
// The match manager's template ("MultiplayerManager"): the manager with its cameras, the
// two spawn points (from the "BaseScene" layout), the loading and connection screens, the
// fight interface with both health bars and name labels, the result banners and its fade
// overlay. Also stand-ins for "Player" and "PlayerVariantAI" until the fighter's
// templates exist.
namespace content {

void RegisterMatchTemplates();

}  // namespace content
