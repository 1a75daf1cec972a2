#pragma once
// Shared set-up of the service tests: a fresh runtime, the plain default
// settings whatever the environment says, and a save folder of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "services/ServicesSettings.h"
#include "tests/support/TestFolder.h"

namespace servicestest {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        services::ServicesSettings::SetCurrent({});
        dir_ = FreshTestFolder("sauria-services");
        previousDir_ = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(dir_.string());
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Application::SetPersistentDataPath(previousDir_);
        std::filesystem::remove_all(dir_);
    }

    static services::ServicesSettings& Settings() { return services::ServicesSettings::Edit(); }
    static void Offline() { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); }
    static void Online() {
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // Frames of the fixed step covering that many seconds.
    static long Frames(float seconds) { return std::lround(seconds * 60.0f); }
    static void RunSeconds(float seconds) { engine::Runtime::Run(Frames(seconds)); }

    std::filesystem::path dir_;

private:
    std::string previousDir_;
};

}  // namespace servicestest
