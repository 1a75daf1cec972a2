#pragma once
// Which unit fills each slot of game/interfaces/: the nulls until a unit is built.

namespace content {

// Safe to call more than once: each call installs fresh units.
void InstallUnits();

}  // namespace content
