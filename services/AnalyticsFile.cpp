/*
 * Turns an analytics event into an ordered JSON object and appends it to a log file as one line of
 * text. The functions share no state, and the file is opened and closed again for each append.
 */
#include "services/AnalyticsFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace services {

namespace fs = std::filesystem;

nlohmann::ordered_json AnalyticsFile::EventLine(const std::string& name, const EventParameters& parameters,
                                                double gameTime, const std::string& timestamp) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& entry : parameters) {
        const std::string& key = entry.first;
        // The visit passes the value in its actual type, so JSON keeps numbers and text distinct.
        std::visit([&params, &key](const auto& v) { params[key] = v; }, entry.second.get());
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["name"] = name;
    line["parameters"] = std::move(params);
    line["gameTime"] = gameTime;
    line["timestamp"] = timestamp;
    return line;
}

bool AnalyticsFile::Append(const std::string& path, const nlohmann::ordered_json& line) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no folder to create. An error here is not reported by itself, because
    // opening the file below then fails and is logged.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw.
    if (out) {
        // Non-finite numbers become null rather than an unreadable line.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        // Pushes the buffered line out now, so a write error shows in the stream before the check
        // below.
        out.flush();
    }
    if (!out) {
        engine::LogError("Analytics: could not write to " + path + "; event lost");
        return false;
    }
    return true;
}

std::string AnalyticsFile::Timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Keeps the part below one second: 1714564800123 gives 123.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];  // roomy: the compiler cannot bound every field
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace services
