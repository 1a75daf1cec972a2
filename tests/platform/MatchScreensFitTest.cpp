// The match's screens measured with the window's own fonts: in every language and at
// each screen shape, every label fits its box at the size the window draws it, and
// nothing else the screen check finds is wrong. No window or display is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FontMetrics.h"
#include "engine/ui/ScreenCheck.h"
#include "tests/game/managers/MultiplayerManagerTestSupport.h"
#include "tests/support/MatchScreensTour.h"

using namespace engine;

namespace {

class MatchScreensFitTest : public matchtest::FightWorld {};

TEST_F(MatchScreensFitTest, EveryLabelFitsInEveryLanguageAndShape) {
    std::string error;
    auto fonts = platform::FontMetrics::Open(std::string(SAURIA_SOURCE_DIR) + "/content", &error);
    ASSERT_TRUE(fonts) << error;
    game::MultiplayerManager& mm = CreateManager();
    std::vector<std::string> earlier;
    for (const std::string& language : Localization::Languages()) {
        ASSERT_TRUE(Localization::SetCurrentLanguage(language));
        matchtest::TourMatchScreens(mm, [&](const std::string& screen) {
            for (Vector2 size : {Vector2{1280, 720}, Vector2{1920, 1080}, Vector2{2400, 1080}})
                for (const ScreenFault& fault : ScreenCheck::Run(size, fonts.get(), earlier))
                    ADD_FAILURE() << language << ", " << screen << ": " << fault.Line(size);
        });
        earlier.push_back(language);
    }
}

}  // namespace
