#pragma once
// The developer tools, built only for a run with the developer flag: the developer panel
// (DebugManager), the test scenes its test components switch between, and, on request,
// the scripted walk into a quick fight (TestRoboFirebase).
namespace content {

void InstantiateDeveloperTools(bool withRoboWalk);

}  // namespace content
