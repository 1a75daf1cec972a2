#pragma once
// Templates of the app shell's persistent managers: sounds and the fade overlay.
namespace content {

// "AudioManager" and "FadeManager".
void RegisterAppShellTemplates();

}  // namespace content
