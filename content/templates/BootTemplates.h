#pragma once
// What a scene's boot needs: the "GameManager" template that every scene carries, the
// templates it creates where no one else has registered them yet ("PauseManager" and
// "OptionsManager" stand-ins, empty objects of those names), and the computer
// opponent's behaviour-tree tasks that the fighters' tree data names.
namespace content {

void RegisterBootTemplates();

}  // namespace content
