#pragma once
// What a scene's boot needs: the "GameManager" template that every scene carries and
// the computer opponent's behaviour-tree tasks that the fighters' tree data names. The
// pause and options templates it creates are the shell menus' (ShellMenusTemplates.h).
namespace content {

void RegisterBootTemplates();

}  // namespace content
