#pragma once
// What a null unit says the first time it is called: which unit is missing and what
// the game does instead. Later calls are quiet.
#include <string>

namespace game {

class NotBuiltYet {
public:
    NotBuiltYet(const char* unit, const char* instead) : unit_(unit), instead_(instead) {}
    // Logs "Not built yet: <unit>; <instead>" once.
    void Note();
    bool Noted() const { return noted_; }

private:
    const char* unit_;
    const char* instead_;
    bool noted_ = false;
};

}  // namespace game
