#pragma once
// The "StartScreen" scene, where every run of the game starts: its camera, background
// and title, the loading screen with its progress bar, the first-run language screen
// with one button per language (Button_Language_English ... Button_Language_Korean),
// the privacy notice with Button_ShowPrivacyNotice, the start manager, and the
// managers that outlive it (the advertising client's first).
namespace content {

void RegisterStartScreenScene();

}  // namespace content
