// Server lists as the runner passes them (flag or SAURIA_SERVER).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "net/client/ClientSettings.h"

namespace {

using net::ClientSettings;
using net::ServerAddress;

TEST(ClientSettings, ParsesOneOrSeveralServersWithOptionalRegions) {
    EXPECT_EQ(ClientSettings::ParseServers("127.0.0.1:5055"), (std::vector<ServerAddress>{{"", "127.0.0.1", 5055}}));
    EXPECT_EQ(ClientSettings::ParseServers("eu=eu.example.org:5055, us=10.0.0.2:6000"),
              (std::vector<ServerAddress>{{"eu", "eu.example.org", 5055}, {"us", "10.0.0.2", 6000}}));
}

TEST(ClientSettings, RefusesAnyBadEntry) {
    for (const char* bad :
         {"", "host", "host:", ":5055", "host:0", "host:65536", "host:12x", "=host:1", "a:1,,b:2", "a:1,"}) {
        EXPECT_FALSE(ClientSettings::ParseServers(bad)) << "\"" << bad << "\"";
    }
}

TEST(ClientSettings, EnvironmentOverridesAndABadServerListKeepsTheDefault) {
    ::setenv("SAURIA_SERVER", "10.1.2.3:7000", 1);
    ::setenv("SAURIA_APP_ID", "0f8fad5b-d9cb-469f-a165-70867728950e", 1);
    ClientSettings s = ClientSettings::FromEnvironment();
    EXPECT_EQ(s.servers, (std::vector<ServerAddress>{{"", "10.1.2.3", 7000}}));
    EXPECT_EQ(s.appId, "0f8fad5b-d9cb-469f-a165-70867728950e");

    engine::LogCapture logs;
    ::setenv("SAURIA_SERVER", "nonsense", 1);
    s = ClientSettings::FromEnvironment();
    EXPECT_EQ(s.servers, ClientSettings{}.servers);
    EXPECT_TRUE(logs.Contains("SAURIA_SERVER"));
    ::unsetenv("SAURIA_SERVER");
    ::unsetenv("SAURIA_APP_ID");
}

}  // namespace
