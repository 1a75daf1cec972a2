#pragma once
// The developer panel's in-game console: the log lines of the run, newest at the
// bottom, as many as it has rows; older ones scroll off the top. It listens from its
// creation, shown or not, and passes every line on to the log's own output. Lines
// longer than a row holds are cut (on a character boundary) and end in "...", a line
// of several lines takes a row each, and warnings and errors keep their prefix and
// colour. Lives on the persistent developer panel.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
class Text;
}

namespace game {

class DebugConsole : public engine::Component {
public:
    static constexpr std::size_t MaxLineCharacters = 100;

    // The console's panel: the rows are written while it is shown.
    engine::Ref<engine::GameObject> Panel;
    // Top to bottom (template data).
    std::vector<engine::Ref<engine::Text>> Rows;
    // Lines kept; at least the number of rows.
    std::size_t MaxLines = 64;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The lines kept, oldest first, as the rows show them.
    std::vector<std::string> Lines() const;
    // A log message as rows: split at line breaks, control characters out, cut to
    // MaxLineCharacters characters.
    static std::vector<std::string> RowsOf(engine::LogLevel level, std::string_view message);

private:
    // Shared with the log's sink, which may outlive this component in a chain of sinks.
    struct Feed {
        std::mutex mutex;
        bool attached = true;
        bool changed = false;
        std::size_t maxLines = 64;
        std::deque<std::pair<engine::LogLevel, std::string>> lines;
    };
    // The log's sink while the console listens: the sink before it, then the feed.
    struct Sink {
        std::shared_ptr<Feed> feed;
        std::shared_ptr<engine::LogSink> next;
        void operator()(engine::LogLevel level, std::string_view message) const;
    };
    void Refresh();

    std::shared_ptr<Feed> feed_ = std::make_shared<Feed>();
    engine::LogSink previous_;
};

}  // namespace game
