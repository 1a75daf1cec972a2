#pragma once
// Shared set-up of the service tests: a fresh runtime, the plain default
// settings whatever the environment says, and a save folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "services/ServicesSettings.h"

namespace servicestest {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        services::ServicesSettings::SetCurrent({});
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() / ("sauria-services-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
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
