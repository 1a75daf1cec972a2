#pragma once
// The local analytics log: one JSON object per line,
// {"name", "parameters", "gameTime" (game seconds), "timestamp" (UTC, ISO 8601)}.
#include <string>

#include <nlohmann/json.hpp>

#include "services/Value.h"

namespace services {

class AnalyticsFile {
public:
    // Keys in the order above, parameters in the event's order.
    static nlohmann::ordered_json EventLine(const std::string& name, const EventParameters& parameters, double gameTime,
                                            const std::string& timestamp);
    // Appends one line, creating the folder and file when needed; false (logged) on failure.
    static bool Append(const std::string& path, const nlohmann::ordered_json& line);
    // Now, as "2024-05-01T12:00:00.123Z".
    static std::string Timestamp();
};

}  // namespace services
