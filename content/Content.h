#pragma once
// Registers every scene and template of the game with the engine.
#include <string>

namespace content {

// Safe to call more than once.
void RegisterAll();
// Folder of the data tables: $SAURIA_CONTENT_DIR, else the source tree's content/.
std::string ContentDir();

}  // namespace content
